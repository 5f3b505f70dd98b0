// Template files: loading with a cache, and building a fresh object tree from one.
#include "engine/core/Templates.h"

#include "engine/core/BoundedJson.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>

namespace engine {

std::string TemplateFilePath(std::string_view path) {
    std::string file(path);
    if (!file.ends_with(".json")) file += ".json";
    return file;
}

namespace {

constexpr std::string_view kAssetPrefix = "asset:";
constexpr std::string_view kDefaultObjectName = "Object";
constexpr std::size_t kMaxNestedTemplates = 16;
constexpr std::array<std::string_view, 10> kObjectKeys{"name",     "tag",   "layer",      "active",   "position",
                                                       "rotation", "scale", "components", "children", "template"};
constexpr std::array<std::string_view, 3> kComponentKeys{"type", "enabled", "fields"};

bool IsOneOf(std::string_view key, const auto& keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A short rendering of a value for log lines.
std::string Excerpt(const nlohmann::json& value) {
    constexpr std::size_t kMax = 60;
    std::string text = value.dump();
    if (text.size() > kMax) text = text.substr(0, kMax - 3) + "...";
    return text;
}

}  // namespace

// Builds one instantiation: objects and components first (inactive), then every field once
// the whole tree exists (so references may point forward), then activation.
class TemplateBuilder {
public:
    TemplateBuilder(TemplateLibrary& library, Engine& engine)
        : _library(library), _engine(engine), _registry(engine.Components()) {}

    Object* RunFile(std::string_view file, Object* parent) {
        _topSource = file;
        std::string problem;
        const nlohmann::json* tree = _library.LoadFile(file, problem);
        if (!tree) {
            LogError("[Templates | Instantiate] {}: {}", file, problem);
            return nullptr;
        }
        return Finish(BuildTemplate(*tree, std::string(file), parent));
    }

    Object* Run(const nlohmann::json& tree, std::string_view source, Object* parent) {
        _topSource = source;
        return Finish(BuildTemplate(tree, std::string(source), parent));
    }

private:
    // One template file within the instantiation: references resolve from its root.
    struct Scope {
        std::string source;
        Object* root = nullptr;
    };
    struct PendingFields {
        Component* component;
        Object* object;
        const ComponentRegistry::TypeInfo* type;
        const nlohmann::json* fields;
        const Scope* scope;
    };

    class ScopeResolver final : public ReferenceResolver {
    public:
        ScopeResolver(Object& root, const ComponentRegistry& registry, const Engine& engine)
            : _root(root), _registry(registry), _engine(engine) {}

        Object* ResolveObject(std::string_view path) const override {
            return path.empty() ? &_root : _root.FindChild(path);
        }
        Component* ResolveComponent(std::string_view path, std::string_view typeName) const override {
            const ComponentRegistry::TypeInfo* type = _registry.Find(typeName);
            Object* object = ResolveObject(path);
            if (!type || !object) return nullptr;
            for (const auto& component : object->Components())
                if (type->isInstance(*component)) return component.get();
            return nullptr;
        }
        bool HasTemplate(std::string_view path) const override {
            const std::string file = TemplateFilePath(path);
            return IsSafeResourcePath(file) && ResourceExists(_engine, file);
        }

    private:
        Object& _root;
        const ComponentRegistry& _registry;
        const Engine& _engine;
    };

    Object* BuildTemplate(const nlohmann::json& tree, std::string source, Object* parent) {
        Scope& scope = _scopes.emplace_back(Scope{std::move(source), nullptr});
        _building.push_back(scope.source);
        Object* root = BuildObject(tree, parent, scope);
        _building.pop_back();
        return root;
    }

    Object* BuildObject(const nlohmann::json& node, Object* parent, Scope& scope) {
        if (!node.is_object()) {
            Fail(scope, fmt::format("an object must be a JSON object, got {}", Excerpt(node)));
            return nullptr;
        }
        const auto templateKey = node.find("template");
        Object* object = templateKey != node.end() ? BuildNested(*templateKey, parent, scope) : CreateObject(node, parent, scope);
        if (!object) return nullptr;
        if (!scope.root) scope.root = object;

        for (const auto& [key, value] : node.items()) {
            if (!IsOneOf(key, kObjectKeys)) {
                Fail(scope, fmt::format("object '{}': unknown key '{}'", PathOf(*object, scope), key));
                return nullptr;
            }
        }
        if (!ApplyObjectKeys(*object, node, scope)) return nullptr;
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

    Object* CreateObject(const nlohmann::json& node, Object* parent, const Scope& scope) {
        std::string name(kDefaultObjectName);
        if (const auto it = node.find("name"); it != node.end()) {
            if (!it->is_string()) {
                Fail(scope, fmt::format("'name' expects a string, got {}", Excerpt(*it)));
                return nullptr;
            }
            name = it->get<std::string>();
        }
        Object& object = _engine.CreateObject(std::move(name), parent);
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
        const std::string file = TemplateFilePath(std::string_view(ref.get_ref<const std::string&>()).substr(kAssetPrefix.size()));
        if (std::find(_building.begin(), _building.end(), file) != _building.end()) {
            Fail(scope, fmt::format("template '{}' includes itself", file));
            return nullptr;
        }
        // Each file's depth is bounded when it is read; this bounds the chain of files.
        if (_building.size() >= kMaxNestedTemplates) {
            Fail(scope, fmt::format("template '{}' is nested more than {} templates deep", file, kMaxNestedTemplates));
            return nullptr;
        }
        std::string problem;
        const nlohmann::json* tree = _library.LoadFile(file, problem);
        if (!tree) {
            Fail(scope, fmt::format("template '{}': {}", file, problem));
            return nullptr;
        }
        return BuildTemplate(*tree, file, parent);
    }

    // name, tag, layer, active and the local transform; on a nested template they override it.
    bool ApplyObjectKeys(Object& object, const nlohmann::json& node, const Scope& scope) {
        const ScopeResolver resolver(*scope.root, _registry, _engine);
        std::optional<std::string> name, tag;
        std::optional<std::int32_t> layer;
        std::optional<bool> active;
        std::optional<Vec3> position, rotation, scale;
        if (!ReadKey(node, "name", object, scope, resolver, name) || !ReadKey(node, "tag", object, scope, resolver, tag) ||
            !ReadKey(node, "layer", object, scope, resolver, layer) ||
            !ReadKey(node, "active", object, scope, resolver, active) ||
            !ReadKey(node, "position", object, scope, resolver, position) ||
            !ReadKey(node, "rotation", object, scope, resolver, rotation) ||
            !ReadKey(node, "scale", object, scope, resolver, scale))
            return false;

        if (name) object.SetName(std::move(*name));
        if (tag) object.SetTag(std::move(*tag));
        if (layer) object.SetLayer(*layer);
        Transform& transform = object.GetTransform();
        if (position) transform.SetLocalPosition(*position);
        if (rotation) transform.SetLocalEulerAngles(*rotation);
        if (scale) transform.SetLocalScale(*scale);
        if (active) {
            // Below the inactive root this delivers nothing; the root is switched in Finish.
            if (&object == _root)
                _rootActive = *active;
            else
                object.SetActive(*active);
        }
        return true;
    }

    template <class V>
    bool ReadKey(const nlohmann::json& node, const char* key, const Object& object, const Scope& scope,
                 const ReferenceResolver& resolver, std::optional<V>& out) {
        const auto it = node.find(key);
        if (it == node.end()) return true;
        V value{};
        if (template_fields::ReadField(*it, resolver, value) != FieldStatus::Ok) {
            Fail(scope, fmt::format("object '{}': '{}' expects {}, got {}", PathOf(object, scope), key,
                                    template_fields::Describe<V>(), Excerpt(*it)));
            return false;
        }
        out = std::move(value);
        return true;
    }

    bool AddComponents(Object& object, const nlohmann::json& list, const Scope& scope) {
        if (!list.is_array())
            return Fail(scope, fmt::format("object '{}': 'components' expects an array, got {}", PathOf(object, scope), Excerpt(list)));
        for (const nlohmann::json& entry : list) {
            if (!entry.is_object())
                return Fail(scope, fmt::format("object '{}': a component must be a JSON object, got {}", PathOf(object, scope), Excerpt(entry)));
            for (const auto& [key, value] : entry.items())
                if (!IsOneOf(key, kComponentKeys))
                    return Fail(scope, fmt::format("object '{}': unknown component key '{}'", PathOf(object, scope), key));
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
            if (fields != entry.end()) _pending.push_back({&component, &object, type, &*fields, &scope});
        }
        return true;
    }

    bool ApplyFields() {
        for (const PendingFields& pending : _pending) {
            const ScopeResolver resolver(*pending.scope->root, _registry, _engine);
            for (const auto& [name, value] : pending.fields->items()) {
                const auto field = pending.type->fields.find(name);
                if (field == pending.type->fields.end())
                    return Fail(*pending.scope, fmt::format("component '{}' on object '{}' has no field '{}'", pending.type->name,
                                                            PathOf(*pending.object, *pending.scope), name));
                switch (field->second.set(*pending.component, value, resolver)) {
                    case FieldStatus::Ok: break;
                    case FieldStatus::WrongKind:
                        return Fail(*pending.scope, fmt::format("field '{}.{}' on object '{}' expects {}, got {}", pending.type->name,
                                                                name, PathOf(*pending.object, *pending.scope),
                                                                field->second.expects, Excerpt(value)));
                    case FieldStatus::Unresolved:
                        return Fail(*pending.scope, fmt::format("field '{}.{}' on object '{}': reference {} does not resolve",
                                                                pending.type->name, name,
                                                                PathOf(*pending.object, *pending.scope), Excerpt(value)));
                }
            }
        }
        return true;
    }

    Object* Finish(Object* root) {
        if (root && _error.empty()) ApplyFields();
        if (!_error.empty()) {
            if (_root) _engine.DestroyImmediate(*_root);
            if (_errorSource == _topSource)
                LogError("[Templates | Instantiate] {}: {}", _errorSource, _error);
            else
                LogError("[Templates | Instantiate] {}: {} (instantiating {})", _errorSource, _error, _topSource);
            return nullptr;
        }
        root->SetActive(_rootActive);
        return root;
    }

    // Only the first problem is reported; building stops there.
    bool Fail(const Scope& scope, std::string problem) {
        if (_error.empty()) {
            _errorSource = scope.source;
            _error = std::move(problem);
        }
        return false;
    }

    // "Car/Body": the object's path from its template's root, for log lines.
    static std::string PathOf(const Object& object, const Scope& scope) {
        std::string path = object.Name();
        for (const Object* o = &object; o != scope.root && o->Parent();) {
            o = o->Parent();
            path = o->Name() + "/" + path;
        }
        return path;
    }

    TemplateLibrary& _library;
    Engine& _engine;
    const ComponentRegistry& _registry;
    std::deque<Scope> _scopes;  // a deque: pending fields and `_building` point into it
    std::vector<PendingFields> _pending;
    std::vector<std::string_view> _building;  // template files on the way down, to catch cycles
    Object* _root = nullptr;
    bool _rootActive = true;
    std::string _topSource;
    std::string _errorSource;
    std::string _error;
};

TemplateLibrary::TemplateLibrary(Engine& engine) : _engine(engine) {}
TemplateLibrary::~TemplateLibrary() = default;

Object* TemplateLibrary::Instantiate(std::string_view path, Object* parent) {
    return TemplateBuilder(*this, _engine).RunFile(TemplateFilePath(path), parent);
}

Object* TemplateLibrary::Instantiate(const TemplateRef& ref, Object* parent) {
    if (ref.Empty()) {
        LogError("[Templates | Instantiate] empty template reference");
        return nullptr;
    }
    return Instantiate(ref.path, parent);
}

Object* TemplateLibrary::Instantiate(const nlohmann::json& tree, std::string_view source, Object* parent) {
    return TemplateBuilder(*this, _engine).Run(tree, source, parent);
}

const nlohmann::json* TemplateLibrary::Load(std::string_view path) {
    const std::string file = TemplateFilePath(path);
    std::string problem;
    const nlohmann::json* tree = LoadFile(file, problem);
    if (!tree) LogError("[Templates | Load] {}: {}", file, problem);
    return tree;
}

namespace {
// Orders the derived cache's keys and finds one by (type, path view) without building a key.
struct DerivedKeyView {
    const void* type;
    std::string_view path;
};
bool operator<(const std::pair<const void*, std::string>& a, const DerivedKeyView& b) {
    return a.first != b.type ? std::less<const void*>{}(a.first, b.type) : std::string_view(a.second) < b.path;
}
bool operator<(const DerivedKeyView& a, const std::pair<const void*, std::string>& b) {
    return a.type != b.first ? std::less<const void*>{}(a.type, b.first) : a.path < std::string_view(b.second);
}
}  // namespace

std::shared_ptr<const void>* TemplateLibrary::FindDerived(const void* type, std::string_view path) {
    const auto it = _derived.find(DerivedKeyView{type, path});
    return it == _derived.end() ? nullptr : &it->second;
}

std::shared_ptr<const void>& TemplateLibrary::KeepDerived(const void* type, std::string_view path,
                                                          std::shared_ptr<const void> value) {
    return _derived.insert_or_assign(std::pair<const void*, std::string>(type, path), std::move(value)).first->second;
}

const nlohmann::json* TemplateLibrary::LoadFile(std::string_view file, std::string& problem) {
    if (const auto it = _cache.find(file); it != _cache.end()) return it->second.get();
    std::string text;
    if (const ResourceStatus status = ReadResourceText(_engine, file, text); status != ResourceStatus::Ok) {
        problem = Describe(status);
        return nullptr;
    }
    auto parsed = ParseBoundedJson(text, kAssetJsonLimits, problem);
    if (!parsed) return nullptr;
    auto tree = std::make_unique<nlohmann::json>(std::move(*parsed));
    return _cache.emplace(std::string(file), std::move(tree)).first->second.get();
}

}  // namespace engine
