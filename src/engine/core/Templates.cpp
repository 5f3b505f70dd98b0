// Template files: loading with a cache, and building a fresh object tree from one.
#include "engine/core/Templates.h"

#include "engine/core/BoundedJson.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <optional>

namespace engine {

// Turns template files into live object trees and keeps the parsed files for later use. Each
// Instantiate call makes a TemplateBuilder, which gets its JSON from LoadFile or the caller,
// creates objects and components under an inactive root, and queues component fields in a Scratch.
// Finish then applies the queued fields and either activates the tree or destroys it and logs the
// first problem. Nested templates pass through the same builder with a Scope of their own. Views
// and pointers into the library's maps are used throughout, which works because map nodes stay in
// place and nothing here erases them.
std::string_view TemplateFilePath(std::string_view path, std::string& buffer) {
    buffer.assign(path);
    if (!buffer.ends_with(".json")) buffer += ".json";
    return buffer;
}

std::string TemplateFilePath(std::string_view path) {
    std::string file;
    TemplateFilePath(path, file);
    return file;
}

namespace {

// This must stay the same text as the constant in TemplateFields.cpp: this one is stripped from
// the "template" key, that one from TemplateRef fields.
constexpr std::string_view kAssetPrefix = "asset:";
constexpr std::string_view kDefaultObjectName = "Object";
// The top file counts too, so a chain of 16 files builds and a seventeenth is refused.
constexpr std::size_t kMaxNestedTemplates = 16;
// BuildObject rejects a key that is missing here, even if other code reads it. A new key needs an
// entry, a higher array size and code that applies it.
constexpr std::array<std::string_view, 10> kObjectKeys{"name",     "tag",   "layer",      "active",   "position",
                                                       "rotation", "scale", "components", "children", "template"};
constexpr std::array<std::string_view, 3> kComponentKeys{"type", "enabled", "fields"};

bool IsOneOf(std::string_view key, const auto& keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A short rendering of a value for log lines.
std::string Excerpt(const nlohmann::json& value) {
    // The limit includes the dots: a longer text keeps its first 57 bytes and gets "..." appended.
    constexpr std::size_t kMax = 60;
    std::string text = value.dump();
    if (text.size() > kMax) text = text.substr(0, kMax - 3) + "...";
    return text;
}

}  // namespace

namespace template_build {
// One template file within the instantiation: references resolve from its root. `source`
// views the file's cache key (or the caller's name for a tree it passed).
struct Scope {
    std::string_view source;
    // Null until BuildObject has the scope's first object, then left unchanged. If a file's top
    // object is itself built from a template, both scopes end up with the same root object.
    Object* root = nullptr;
};
// These pointers lead into the half-built tree, the registry and the parsed JSON, so all three
// must stay in place until ApplyFields has run.
struct PendingFields {
    Component* component;
    Object* object;
    const ComponentRegistry::TypeInfo* type;
    const nlohmann::json* fields;
    Scope scope;  // its root is set by the time a component is added
};
}  // namespace template_build

// A builder's lists, kept between instantiations so they keep their capacity; one per depth,
// as an OnCreate may instantiate while the builder that activated it is still on the stack.
struct TemplateLibrary::Scratch {
    std::vector<template_build::PendingFields> pending;
    std::vector<std::string_view> building;  // template files on the way down, to catch cycles
};

namespace {
// Whether `file` (a cache key, with its ".json") is what `path` names.
bool NamesFile(std::string_view file, std::string_view path) {
    // Compares without building a string: "templates/Car" (13 characters) matches
    // "templates/Car.json" (18) because the sizes differ by exactly the 5 of ".json" and both ends
    // fit.
    constexpr std::string_view kExtension = ".json";
    if (file == path) return true;
    return !path.ends_with(kExtension) && file.size() == path.size() + kExtension.size() && file.starts_with(path) &&
           file.ends_with(kExtension);
}
}  // namespace

// Builds one instantiation: objects and components first (inactive), then every field once
// the whole tree exists (so references may point forward), then activation.
class TemplateBuilder {
public:
    TemplateBuilder(TemplateLibrary& library, Engine& engine)
        : _library(library), _engine(engine), _registry(engine.Components()), _scratch(library.AcquireScratch()) {}
    // Scratches are handed out by a depth counter, so builders must end in the reverse order of
    // their creation. They do, as each is a temporary inside one Instantiate call, and it holds
    // its scratch until activation is over.
    ~TemplateBuilder() { _library.ReleaseScratch(); }
    TemplateBuilder(const TemplateBuilder&) = delete;
    TemplateBuilder& operator=(const TemplateBuilder&) = delete;

    Object* RunFile(std::string_view path, Object* parent) {
        std::string problem;
        std::string_view file;
        const nlohmann::json* tree = _library.LoadFile(path, problem, &file);
        if (!tree) {
            // Logged directly rather than through Fail, as no scope or object exists yet and there
            // is nothing to undo.
            LogError("[Templates | Instantiate] {}: {}", TemplateFilePath(path), problem);
            return nullptr;
        }
        // The cache key is kept instead of the caller's spelling, so that Finish can compare it
        // with the source of an error, which is also a cache key.
        _topSource = file;
        return Finish(BuildTemplate(*tree, file, parent));
    }

    // Queued fields point into `tree`, so it must stay alive and unchanged for the whole call,
    // including any code that activation runs.
    Object* Run(const nlohmann::json& tree, std::string_view source, Object* parent) {
        _topSource = source;
        return Finish(BuildTemplate(tree, source, parent));
    }

private:
    using Scope = template_build::Scope;
    using PendingFields = template_build::PendingFields;

    // Lookups start at the root of one template file, not of the whole tree. Inside a nested wheel
    // template, "@" is therefore the wheel, whichever template includes it.
    class ScopeResolver final : public ReferenceResolver {
    public:
        ScopeResolver(Object& root, const ComponentRegistry& registry, TemplateLibrary& library)
            : _root(root), _registry(registry), _library(library) {}

        Object* ResolveObject(std::string_view path) const override {
            return path.empty() ? &_root : _root.FindChild(path);
        }
        // An unknown type name, a missing object and an object without such a component all give
        // nullptr, so the caller cannot tell them apart.
        Component* ResolveComponent(std::string_view path, std::string_view typeName) const override {
            const ComponentRegistry::TypeInfo* type = _registry.Find(typeName);
            Object* object = ResolveObject(path);
            if (!type || !object) return nullptr;
            for (const auto& component : object->Components())
                if (type->isInstance(*component)) return component.get();
            return nullptr;
        }
        bool HasTemplate(std::string_view path) const override { return _library.HasTemplate(path); }
        InternedString Intern(std::string_view text) const override { return _library.Intern(text); }

    private:
        Object& _root;
        const ComponentRegistry& _registry;
        TemplateLibrary& _library;
    };

    Object* BuildTemplate(const nlohmann::json& tree, std::string_view source, Object* parent) {
        // On the stack: what outlives this call (pending fields) takes a copy.
        Scope scope{source, nullptr};
        _scratch.building.push_back(source);
        Object* root = BuildObject(tree, parent, scope);
        // `building` holds only the chain from the top file down to the current one. Popping lets
        // a car use the same wheel template four times side by side without being taken for a
        // cycle.
        _scratch.building.pop_back();
        return root;
    }

    // Recurses through one node and its children. A null result means Fail has already recorded
    // the problem; objects made so far are left for Finish to destroy, so callers just return.
    Object* BuildObject(const nlohmann::json& node, Object* parent, Scope& scope) {
        if (!node.is_object()) {
            Fail(scope, fmt::format("an object must be a JSON object, got {}", Excerpt(node)));
            return nullptr;
        }
        const auto templateKey = node.find("template");
        // A nested template is built completely before this node's own keys are applied, which is
        // what lets them override it. The node still belongs to the outer scope, so fields of
        // components listed beside "template" resolve "@" from the outer file's root.
        Object* object = templateKey != node.end() ? BuildNested(*templateKey, parent, scope) : CreateObject(node, parent, scope);
        if (!object) return nullptr;
        // Must come before the steps below: ApplyObjectKeys dereferences scope.root, and PathOf
        // stops its walk there.
        if (!scope.root) scope.root = object;

        // By iterator: its key is the object's own string, where items() would copy it.
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (!IsOneOf(it.key(), kObjectKeys)) {
                Fail(scope, fmt::format("object '{}': unknown key '{}'", PathOf(*object, scope), it.key()));
                return nullptr;
            }
        }
        if (!ApplyObjectKeys(*object, node, scope)) return nullptr;
        // Components are queued before the children are visited, so a parent's own fields are
        // applied ahead of those of its listed children.
        if (const auto it = node.find("components"); it != node.end() && !AddComponents(*object, *it, scope)) return nullptr;
        if (const auto it = node.find("children"); it != node.end()) {
            if (!it->is_array()) {
                Fail(scope, fmt::format("object '{}': 'children' expects an array, got {}", PathOf(*object, scope), Excerpt(*it)));
                return nullptr;
            }
            for (const nlohmann::json& child : *it)
                if (!BuildObject(child, object, scope)) return nullptr;
        }
        return object;
    }

    // Reads only "name", which the engine needs at creation; the remaining keys are left to
    // ApplyObjectKeys. An object without a name is called "Object".
    Object* CreateObject(const nlohmann::json& node, Object* parent, const Scope& scope) {
        std::string_view name = kDefaultObjectName;
        if (const auto it = node.find("name"); it != node.end()) {
            if (!it->is_string()) {
                Fail(scope, fmt::format("'name' expects a string, got {}", Excerpt(*it)));
                return nullptr;
            }
            name = it->get_ref<const std::string&>();
        }
        Object& object = _engine.CreateObject(name, parent);
        // True once per builder, for the first object across all files. Only this one is switched
        // off, since later objects are created beneath it.
        if (!_root) {
            // Inactive while building: components get their first calls once every field is set.
            _root = &object;
            object.SetActive(false);
        }
        return &object;
    }

    Object* BuildNested(const nlohmann::json& ref, Object* parent, const Scope& scope) {
        if (!ref.is_string() || !ref.get_ref<const std::string&>().starts_with(kAssetPrefix)) {
            Fail(scope, fmt::format("'template' expects \"asset:templates/X.json\", got {}", Excerpt(ref)));
            return nullptr;
        }
        // The path is a view into the JSON string, which stays alive in the cache or with the
        // caller.
        const std::string_view path = std::string_view(ref.get_ref<const std::string&>()).substr(kAssetPrefix.size());
        const auto& building = _scratch.building;
        // The names are compared through NamesFile because `building` holds keys with ".json",
        // while the reference may leave the extension out.
        if (std::any_of(building.begin(), building.end(), [&](std::string_view file) { return NamesFile(file, path); })) {
            Fail(scope, fmt::format("template '{}' includes itself", TemplateFilePath(path)));
            return nullptr;
        }
        // Each file's depth is bounded when it is read; this bounds the chain of files.
        if (building.size() >= kMaxNestedTemplates) {
            Fail(scope, fmt::format("template '{}' is nested more than {} templates deep", TemplateFilePath(path),
                                    kMaxNestedTemplates));
            return nullptr;
        }
        std::string problem;
        std::string_view file;
        const nlohmann::json* tree = _library.LoadFile(path, problem, &file);
        if (!tree) {
            Fail(scope, fmt::format("template '{}': {}", TemplateFilePath(path), problem));
            return nullptr;
        }
        return BuildTemplate(*tree, file, parent);
    }

    // name, tag, layer, active and the local transform; on a nested template they override it.
    bool ApplyObjectKeys(Object& object, const nlohmann::json& node, const Scope& scope) {
        // Needs scope.root to be set. None of these keys is a reference, but ReadField takes a
        // resolver for every type.
        const ScopeResolver resolver(*scope.root, _registry, _library);
        std::optional<std::string_view> name, tag;
        std::optional<std::int32_t> layer;
        std::optional<bool> active;
        std::optional<Vec3> position, rotation, scale;
        // The chain stops at the first bad key, which is the one reported, and no setter runs
        // unless every key was read.
        if (!ReadKey(node, "name", object, scope, resolver, name) || !ReadKey(node, "tag", object, scope, resolver, tag) ||
            !ReadKey(node, "layer", object, scope, resolver, layer) ||
            !ReadKey(node, "active", object, scope, resolver, active) ||
            !ReadKey(node, "position", object, scope, resolver, position) ||
            !ReadKey(node, "rotation", object, scope, resolver, rotation) ||
            !ReadKey(node, "scale", object, scope, resolver, scale))
            return false;

        if (name) object.SetName(*name);
        if (tag) object.SetTag(*tag);
        if (layer) object.SetLayer(*layer);
        Transform& transform = object.GetTransform();
        if (position) transform.SetLocalPosition(*position);
        // Rotation is read as a Vec3 and passed on as Euler angles, so it does not go through the
        // Quat reader.
        if (rotation) transform.SetLocalEulerAngles(*rotation);
        if (scale) transform.SetLocalScale(*scale);
        // With nested templates at the top, this runs several times for the same root, innermost
        // file first. If the inner file says false and the outer node says true, _rootActive ends
        // as true; if the outer node has no "active" key, false stands.
        if (active) {
            // Below the inactive root this delivers nothing; the root is switched in Finish.
            if (&object == _root)
                _rootActive = *active;
            else
                object.SetActive(*active);
        }
        return true;
    }

    // A string key is read as a view of the file's own text.
    template <class V>
    bool ReadKey(const nlohmann::json& node, const char* key, const Object& object, const Scope& scope,
                 const ReferenceResolver& resolver, std::optional<V>& out) {
        using Described = std::conditional_t<std::is_same_v<V, std::string_view>, std::string, V>;
        const auto it = node.find(key);
        // A missing key is no error: `out` stays empty, and ApplyObjectKeys then leaves that
        // property alone.
        if (it == node.end()) return true;
        V value{};
        bool ok;
        if constexpr (std::is_same_v<V, std::string_view>) {
            ok = it->is_string();
            if (ok) value = it->template get_ref<const std::string&>();
        } else {
            ok = template_fields::ReadField(*it, resolver, value) == FieldStatus::Ok;
        }
        if (!ok) {
            Fail(scope, fmt::format("object '{}': '{}' expects {}, got {}", PathOf(object, scope), key,
                                    template_fields::Describe<Described>(), Excerpt(*it)));
            return false;
        }
        out = value;
        return true;
    }

    // Checks an entry completely before creating its component, but works entry by entry. If the
    // third entry is bad, the first two components already exist and go away with the tree in
    // Finish.
    bool AddComponents(Object& object, const nlohmann::json& list, const Scope& scope) {
        if (!list.is_array())
            return Fail(scope, fmt::format("object '{}': 'components' expects an array, got {}", PathOf(object, scope), Excerpt(list)));
        for (const nlohmann::json& entry : list) {
            if (!entry.is_object())
                return Fail(scope, fmt::format("object '{}': a component must be a JSON object, got {}", PathOf(object, scope), Excerpt(entry)));
            for (auto it = entry.begin(); it != entry.end(); ++it)
                if (!IsOneOf(it.key(), kComponentKeys))
                    return Fail(scope, fmt::format("object '{}': unknown component key '{}'", PathOf(object, scope), it.key()));
            const auto typeKey = entry.find("type");
            if (typeKey == entry.end() || !typeKey->is_string())
                return Fail(scope, fmt::format("object '{}': a component needs a \"type\" string", PathOf(object, scope)));
            const std::string& typeName = typeKey->get_ref<const std::string&>();
            const ComponentRegistry::TypeInfo* type = _registry.Find(typeName);
            if (!type) return Fail(scope, fmt::format("unknown component '{}' (object '{}')", typeName, PathOf(object, scope)));
            const auto enabled = entry.find("enabled");
            if (enabled != entry.end() && !enabled->is_boolean())
                return Fail(scope, fmt::format("component '{}' on object '{}': 'enabled' expects a boolean, got {}", typeName,
                                               PathOf(object, scope), Excerpt(*enabled)));
            const auto fields = entry.find("fields");
            if (fields != entry.end() && !fields->is_object())
                return Fail(scope, fmt::format("component '{}' on object '{}': 'fields' expects an object, got {}", typeName,
                                               PathOf(object, scope), Excerpt(*fields)));

            Component& component = type->create(object);
            if (enabled != entry.end() && !enabled->get<bool>()) component.SetEnabled(false);
            // The scope is copied, as the original is a local of BuildTemplate and is gone by the
            // time fields are applied. The component is stored by address, so it must not move
            // when more components are added.
            if (fields != entry.end()) _scratch.pending.push_back({&component, &object, type, &*fields, scope});
        }
        return true;
    }

    // Runs once for the whole tree, nested templates included. It stops at the first failure and
    // leaves earlier fields set, which does no harm because Finish then destroys the tree.
    bool ApplyFields() {
        // By index: a field setter reaches no template code, but the list is shared per depth.
        for (std::size_t i = 0; i < _scratch.pending.size(); ++i) {
            const PendingFields& pending = _scratch.pending[i];
            // Each entry gets a resolver for its own file's root, so "@Body" in two different
            // templates may lead to two different objects.
            const ScopeResolver resolver(*pending.scope.root, _registry, _library);
            // nlohmann::json keeps object keys sorted, so fields are set in key order and not in
            // the order of the file: "_body" comes before "_speed" however they are written.
            for (auto it = pending.fields->begin(); it != pending.fields->end(); ++it) {
                const std::string& name = it.key();
                const nlohmann::json& value = *it;
                const auto field = pending.type->fields.find(name);
                if (field == pending.type->fields.end())
                    return Fail(pending.scope, fmt::format("component '{}' on object '{}' has no field '{}'", pending.type->name,
                                                           PathOf(*pending.object, pending.scope), name));
                switch (field->second.set(*pending.component, value, resolver)) {
                    case FieldStatus::Ok: break;
                    case FieldStatus::WrongKind:
                        return Fail(pending.scope, fmt::format("field '{}.{}' on object '{}' expects {}, got {}", pending.type->name,
                                                               name, PathOf(*pending.object, pending.scope),
                                                               field->second.expects, Excerpt(value)));
                    case FieldStatus::Unresolved:
                        return Fail(pending.scope, fmt::format("field '{}.{}' on object '{}': reference {} does not resolve",
                                                               pending.type->name, name,
                                                               PathOf(*pending.object, pending.scope), Excerpt(value)));
                }
            }
        }
        return true;
    }

    // On success `root` is the same object as _root, as the first object created is the one the
    // top-level call returns. A null `root` comes with a recorded error, so the dereference
    // further down is reached only with a valid object.
    Object* Finish(Object* root) {
        // The result of ApplyFields is ignored because a failure shows up in _error, which is
        // tested next.
        if (root && _error.empty()) ApplyFields();
        if (!_error.empty()) {
            // _root is null if building failed before the first object, for example when the top
            // JSON value is not an object. The caller's parent is not touched.
            if (_root) _engine.DestroyImmediate(*_root);
            // An error inside a nested file is logged under that file's name, with the top source
            // added, so that both can be found.
            if (_errorSource == _topSource)
                LogError("[Templates | Instantiate] {}: {}", _errorSource, _error);
            else
                LogError("[Templates | Instantiate] {}: {} (instantiating {})", _errorSource, _error, _topSource);
            return nullptr;
        }
        // Activation comes last, when the fields are set. It can run component code that
        // instantiates again, and that inner builder then takes the next scratch while this one is
        // still in use.
        root->SetActive(_rootActive);
        return root;
    }

    // Only the first problem is reported; building stops there.
    bool Fail(const Scope& scope, std::string problem) {
        if (_error.empty()) {
            _errorSource = scope.source;
            _error = std::move(problem);
        }
        // The result is false in every case, so that bool functions can write `return Fail(...)`.
        return false;
    }

    // "Car/Body": the object's path from its template's root, for log lines.
    static std::string PathOf(const Object& object, const Scope& scope) {
        std::string path(object.Name());
        // Puts parents' names in front until it reaches the scope's root, so scene objects above
        // the template do not show up. The Parent() test ends the walk if that root is not among
        // the ancestors.
        for (const Object* o = &object; o != scope.root && o->Parent();) {
            o = o->Parent();
            path = std::string(o->Name()) + "/" + path;
        }
        return path;
    }

    TemplateLibrary& _library;
    Engine& _engine;
    const ComponentRegistry& _registry;
    TemplateLibrary::Scratch& _scratch;
    Object* _root = nullptr;
    bool _rootActive = true;
    // Views of cache keys or of the caller's source, which outlive the builder.
    std::string_view _topSource;
    std::string_view _errorSource;
    std::string _error;
};

TemplateLibrary::TemplateLibrary(Engine& engine) : _engine(engine) {}
// Defined here because Scratch and the full JSON type are complete only in this file, and the
// destructors of the unique_ptr members need them.
TemplateLibrary::~TemplateLibrary() = default;

TemplateLibrary::Scratch& TemplateLibrary::AcquireScratch() {
    // Grows only when a depth is reached for the first time. The first call makes entry 0; an
    // Instantiate inside it makes entry 1; later calls reuse both.
    if (_scratchDepth == _scratch.size()) _scratch.push_back(std::make_unique<Scratch>());
    // The scratch is held through unique_ptr, so growing the vector for a deeper call does not
    // move the one an outer builder refers to.
    Scratch& scratch = *_scratch[_scratchDepth++];
    // Cleared when taken rather than when released; clear() keeps the vectors' capacity.
    scratch.pending.clear();
    scratch.building.clear();
    return scratch;
}

void TemplateLibrary::ReleaseScratch() { --_scratchDepth; }

Object* TemplateLibrary::Instantiate(std::string_view path, Object* parent) {
    return TemplateBuilder(*this, _engine).RunFile(path, parent);
}

Object* TemplateLibrary::Instantiate(const TemplateRef& ref, Object* parent) {
    // A null field value gives an empty reference. Without this check, the path would become
    // ".json" and the log would report a puzzling file.
    if (ref.Empty()) {
        LogError("[Templates | Instantiate] empty template reference");
        return nullptr;
    }
    return Instantiate(ref.path, parent);
}

Object* TemplateLibrary::Instantiate(const nlohmann::json& tree, std::string_view source, Object* parent) {
    return TemplateBuilder(*this, _engine).Run(tree, source, parent);
}

InternedString TemplateLibrary::Intern(std::string_view text) {
    auto it = _interned.find(text);
    // Inserting into a std::set does not move its existing strings, so texts interned earlier stay
    // where they are.
    if (it == _interned.end()) it = _interned.emplace(text).first;
    return InternedString(*it);
}

// Says only that the file exists or has been loaded; a malformed file still counts until something
// loads it.
bool TemplateLibrary::HasTemplate(std::string_view path) {
    if (_cache.contains(path) || _spellings.contains(path) || _existing.contains(path)) return true;
    const std::string file = TemplateFilePath(path);
    if (!IsSafeResourcePath(file) || !ResourceExists(_engine, file)) return false;
    // Only positive answers are remembered, so a missing file is looked for again on each call and
    // is found once it appears.
    _existing.emplace(path);
    return true;
}

// The cache owns the returned tree, which stays valid as long as the library does.
const nlohmann::json* TemplateLibrary::Load(std::string_view path) {
    std::string problem;
    const nlohmann::json* tree = LoadFile(path, problem);
    if (!tree) LogError("[Templates | Load] {}: {}", TemplateFilePath(path), problem);
    return tree;
}

namespace {
// Orders the derived cache's keys and finds one by (type, path view) without building a key.
struct DerivedKeyView {
    const void* type;
    std::string_view path;
};
// std::less is used because a plain < between pointers to unrelated objects has no guaranteed
// order. The map's transparent lookup compares in both directions, so both overloads are needed,
// and they must agree with the order of its keys: type first, then path.
bool operator<(const std::pair<const void*, std::string>& a, const DerivedKeyView& b) {
    return a.first != b.type ? std::less<const void*>{}(a.first, b.type) : std::string_view(a.second) < b.path;
}
bool operator<(const DerivedKeyView& a, const std::pair<const void*, std::string>& b) {
    return a.type != b.first ? std::less<const void*>{}(a.type, b.first) : a.path < std::string_view(b.second);
}
}  // namespace

// Null means nothing was kept for this key. A kept empty result gives a non-null pointer to an
// empty shared_ptr, which is how Derived avoids making a failed item again.
std::shared_ptr<const void>* TemplateLibrary::FindDerived(const void* type, std::string_view path) {
    const auto it = _derived.find(DerivedKeyView{type, path});
    return it == _derived.end() ? nullptr : &it->second;
}

std::shared_ptr<const void>& TemplateLibrary::KeepDerived(const void* type, std::string_view path,
                                                          std::shared_ptr<const void> value) {
    // `make()` has run since the lookup, so if it stored a value under the same key, this one
    // replaces it. The returned reference stays valid when other entries are added.
    return _derived.insert_or_assign(std::pair<const void*, std::string>(type, path), std::move(value)).first->second;
}

// Tries the path as a file key, then as a known spelling, and only then builds the full name. The
// first call for "templates/Car" reads "templates/Car.json" and records the short form; the next
// finds it in _spellings without building a string.
const nlohmann::json* TemplateLibrary::LoadFile(std::string_view path, std::string& problem, std::string_view* file) {
    const Cache::value_type* entry = nullptr;
    if (const auto it = _cache.find(path); it != _cache.end()) {
        entry = &*it;
    } else if (const auto spelling = _spellings.find(path); spelling != _spellings.end()) {
        // Spellings point straight at cache nodes, so removing an entry from _cache would leave
        // them dangling.
        entry = spelling->second;
    } else {
        std::string canonical = TemplateFilePath(path);
        auto it = _cache.find(canonical);
        // The entry may already exist under its full name, in which case nothing is read and only
        // the new spelling is added.
        if (it == _cache.end()) {
            std::string text;
            if (const ResourceStatus status = ReadResourceText(_engine, canonical, text); status != ResourceStatus::Ok) {
                problem = Describe(status);
                // Neither this failure nor a parse error is cached, so a later call reads the file
                // again.
                return nullptr;
            }
            auto parsed = ParseBoundedJson(text, kAssetJsonLimits, problem);
            if (!parsed) return nullptr;
            it = _cache.emplace(std::move(canonical), std::make_unique<nlohmann::json>(std::move(*parsed))).first;
        }
        entry = &*it;
        // Every other spelling ("X" for "X.json") finds the entry at once from now on.
        if (path != entry->first) _spellings.emplace(std::string(path), entry);
    }
    if (file) *file = entry->first;
    return entry->second.get();
}

}  // namespace engine
