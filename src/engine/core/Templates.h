#pragma once
// Templates: JSON object trees under the asset root, instantiated into fresh scene objects.
//
// File format ("templates/Car.json"):
//   { "name": "Car", "tag": "Player", "layer": 0, "active": true,
//     "position": [0,0,0], "rotation": [0,0,0] (Euler degrees), "scale": [1,1,1],
//     "components": [ { "type": "DriveSystem", "enabled": true, "fields": { "_speed": 4.5, "_body": "@Body" } } ],
//     "children": [ { "name": "Body", ... } ] }
// Every key is optional; an unknown key is an error. Transforms are local to the parent.
// An object may instead be built from another template and override its keys:
//   { "template": "asset:templates/Wheel.json", "name": "WheelFL", "position": [1,0,2] }
// (its "components" and "children" are added to the instantiated template).
// Field values: numbers, booleans, strings, arrays of them, [x,y(,z(,w))] for vectors and colours,
// "@path" for a reference to an object of the template by path from the template's root
// ("@" alone is the root, "@Body/Wheel" a descendant), "@path:Type" for a component on it,
// and "asset:templates/X.json" for another template (an asset reference); null leaves a
// reference empty. References resolve after the whole tree exists, so they may point forward.
// A scene file ("scenes/Main.json") is { "objects": [ <object>, ... ] }.
//
// Registering a component type: each component class has a static member function
//   static void Register(engine::ComponentRegistry& registry) {
//       registry.Register<DriveSystem>("DriveSystem")
//           .Field("_speed", &DriveSystem::_speed)
//           .Method("Boost", &DriveSystem::Boost);
//   }
// which, being a member, reaches private fields. The type name is the C++ class name.
#include "engine/core/FixedList.h"
#include "engine/core/Handle.h"
#include "engine/core/InternedString.h"
#include "engine/core/Math.h"
#include "engine/core/TemplateRef.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Engine;
class Object;
class TemplateBuilder;
class TemplateFieldBuffers;

// Resolves references while one template is instantiated. Paths are relative to the
// template's root ("" is the root itself).
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    virtual Object* ResolveObject(std::string_view path) const = 0;
    // The first component on the object at `path` whose registered type is `typeName`.
    virtual Component* ResolveComponent(std::string_view path, std::string_view typeName) const = 0;
    // Whether "asset:<path>" names a template file that exists under the asset root.
    virtual bool HasTemplate(std::string_view path) const = 0;
    // The engine's kept copy of `text` (see InternedString).
    virtual InternedString Intern(std::string_view text) const = 0;
};

// Outcome of setting one field from JSON.
enum class FieldStatus { Ok, WrongKind, Unresolved };

// The registration table: component types by name, their configurable fields and the
// methods that animation events and buttons may call by name. Nothing else is reflected.
class ComponentRegistry {
public:
    using Factory = std::function<Component&(Object&)>;
    using FieldSetter = std::function<FieldStatus(Component&, const nlohmann::json&, const ReferenceResolver&)>;
    using MethodInvoker = std::function<void(Component&)>;

    struct FieldInfo {
        FieldSetter set;
        std::string expects;  // the accepted JSON, for log lines ("an integer in [...]", "[x, y, z]")
    };

    struct TypeInfo {
        std::string name;
        Factory create;
        bool (*isInstance)(const Component&) = nullptr;
        std::map<std::string, FieldInfo, std::less<>> fields;
        std::map<std::string, MethodInvoker, std::less<>> methods;
        // Where the type's components leave their field buffers for the next ones.
        std::shared_ptr<TemplateFieldBuffers> fieldBuffers;
    };

    template <class T>
    class Registration {
    public:
        explicit Registration(TypeInfo& info) : _info(&info) {}
        // Supported member types: bool, integers (int32_t, int64_t, ...), float, double,
        // std::string, InternedString, Vec2, Vec3, Color, Quat (Euler degrees), enums (as integers),
        // Handle<Object>, Handle<C> for a component type C, TemplateRef, and std::vector or
        // FixedList of any of them (a FixedList and an InternedString are set without the heap).
        template <class M, class Owner>
            requires std::is_base_of_v<Owner, T>
        Registration& Field(std::string name, M Owner::*member);
        // A field of another type (a record, a list of records) read by the type's own
        // function, which answers false for a value it cannot take; `expects` names the JSON.
        template <class M, class Owner>
            requires std::is_base_of_v<Owner, T>
        Registration& Field(std::string name, M Owner::*member, bool (*read)(const nlohmann::json&, M&),
                            std::string expects);
        template <class Owner>
            requires std::is_base_of_v<Owner, T>
        Registration& Method(std::string name, void (Owner::*method)());

    private:
        TypeInfo* _info;
    };

    // Adds (or replaces) the type `name`, created with T's default constructor.
    template <class T>
    Registration<T> Register(std::string name);

    const TypeInfo* Find(std::string_view name) const;
    // Calls a registered method by name; false (and a log line) when the type or method
    // does not exist or the component is not of that type.
    bool Invoke(Component& component, std::string_view typeName, std::string_view method) const;
    // Calls the method `method` once on every live component of `object` whose registered type
    // has it (the first such type in name order); whether any was called. Logs nothing: a
    // caller such as an animation event decides whether a miss matters. Safe when a method
    // adds components or destroys the object.
    bool InvokeOnObject(Object& object, std::string_view method) const;

private:
    std::map<std::string, TypeInfo, std::less<>> _types;
    // Of types registered again: their live components still give their buffers back here.
    std::vector<std::shared_ptr<TemplateFieldBuffers>> _replacedFieldBuffers;
};

class TemplateLibrary {
public:
    explicit TemplateLibrary(Engine& engine);
    ~TemplateLibrary();
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    // Instantiates "path" (relative to the asset root, ".json" optional) under `parent`.
    // On bad input (missing or malformed file, unknown component or field, a field of the
    // wrong kind, a reference that does not resolve) logs one line naming the file and the
    // problem and returns nullptr; nothing is left behind. The tree is built inactive and
    // activated at the end, so OnCreate sees every field set.
    Object* Instantiate(std::string_view path, Object* parent = nullptr);
    Object* Instantiate(const TemplateRef& ref, Object* parent = nullptr);
    // Instantiates an object tree from parsed JSON; `source` names it in log lines.
    Object* Instantiate(const nlohmann::json& tree, std::string_view source, Object* parent = nullptr);
    // Reads and caches the parsed file; nullptr (and a log line) on failure.
    const nlohmann::json* Load(std::string_view path);
    // The one copy of `text` this library keeps as long as it lives; a text seen before
    // allocates nothing.
    InternedString Intern(std::string_view text);

    // What a layer above makes from a file once (an animator controller with its clips),
    // kept as long as the library and shared by every later user of the path: `make()` runs
    // only when nothing of type T is kept for `path`; an empty result is kept too, so a bad
    // file is read and reported once. A hit allocates nothing.
    template <class T, class Make>
    std::shared_ptr<const T> Derived(std::string_view path, Make&& make) {
        static const char kTypeTag = 0;
        std::shared_ptr<const void>* kept = FindDerived(&kTypeTag, path);
        if (!kept) kept = &KeepDerived(&kTypeTag, path, std::shared_ptr<const T>(make()));
        return std::static_pointer_cast<const T>(*kept);
    }

private:
    std::shared_ptr<const void>* FindDerived(const void* type, std::string_view path);
    std::shared_ptr<const void>& KeepDerived(const void* type, std::string_view path, std::shared_ptr<const void> value);

    friend class TemplateBuilder;
    struct Scratch;
    // Load without the log line: `problem` says what went wrong. Any spelling of the path
    // ("X" or "X.json") hits the cache once read; `file`, if given, views the cache key.
    const nlohmann::json* LoadFile(std::string_view path, std::string& problem, std::string_view* file = nullptr);
    // Whether "asset:<path>" names a template file; a found file is remembered.
    bool HasTemplate(std::string_view path);
    Scratch& AcquireScratch();
    void ReleaseScratch();

    using Cache = std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>>;
    Engine& _engine;
    Cache _cache;  // by file, with its ".json"
    std::map<std::string, const Cache::value_type*, std::less<>> _spellings;  // other spellings of cached files
    std::set<std::string, std::less<>> _existing;  // spellings of template files known to exist
    std::map<std::pair<const void*, std::string>, std::shared_ptr<const void>, std::less<>> _derived;
    std::set<std::string, std::less<>> _interned;
    std::vector<std::unique_ptr<Scratch>> _scratch;  // by depth of Instantiate calls under way
    std::size_t _scratchDepth = 0;
};

// "templates/Car" -> "templates/Car.json"; a path already ending in ".json" is kept.
std::string TemplateFilePath(std::string_view path);
// The same written into `buffer` (its room kept for the next path), viewed.
std::string_view TemplateFilePath(std::string_view path, std::string& buffer);

}  // namespace engine

#include "engine/core/TemplatesImpl.h"  // Registration<T> member templates
