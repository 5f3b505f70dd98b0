#pragma once
// Templates: JSON object trees under the asset root, instantiated into fresh scene objects.
//
// File format ("templates/Car.json"):
//   { "name": "Car", "tag": "Player", "layer": 0, "active": true,
//     "position": [0,0,0], "rotation": [0,0,0] (Euler degrees), "scale": [1,1,1],
//     "components": [ { "type": "DriveSystem", "fields": { "_speed": 4.5, "_body": "@Body" } } ],
//     "children": [ { "name": "Body", ... } ] }
// Field values: numbers, booleans, strings, arrays of them, [x,y(,z(,w))] for vectors and colours,
// "@path" for a reference to an object of the template by path from the template's root
// ("@" alone is the root, "@Body/Wheel" a descendant), "@path:Type" for a component on it,
// and "asset:templates/X.json" for another template (an asset reference).
// A scene file ("scenes/Main.json") is { "objects": [ <object>, ... ] }.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Engine;
class Object;

// A reference to another template, set from "asset:..." (instantiated on demand).
struct TemplateRef {
    std::string path;
    bool Empty() const { return path.empty(); }
};

// Resolves "@path" references while one template is instantiated.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    virtual Object* ResolveObject(std::string_view path) const = 0;
};

// The registration table: component types by name, their configurable fields and the
// methods that animation events and buttons may call by name. Nothing else is reflected.
class ComponentRegistry {
public:
    using Factory = std::function<Component&(Object&)>;
    using FieldSetter = std::function<bool(Component&, const nlohmann::json&, const ReferenceResolver&)>;
    using Method = std::function<void(Component&)>;

    struct TypeInfo {
        std::string name;
        Factory create;
        std::map<std::string, FieldSetter, std::less<>> fields;
        std::map<std::string, Method, std::less<>> methods;
    };

    template <class T>
    class Registration {
    public:
        explicit Registration(TypeInfo& info) : info_(&info) {}
        // Supported member types: bool, int32_t, int64_t, float, double, std::string,
        // std::vector of those, Vec2, Vec3, Color, Quat (Euler degrees), enums (as integers),
        // Handle<Object>, Handle<C> for a component type C, TemplateRef.
        template <class M>
        Registration& Field(std::string name, M T::*member);
        Registration& Method(std::string name, void (T::*method)());

    private:
        TypeInfo* info_;
    };

    template <class T>
    Registration<T> Register(std::string name);

    const TypeInfo* Find(std::string_view name) const;
    // Calls a registered method by name; false (and a log line) when it does not exist.
    bool Invoke(Component& component, std::string_view typeName, std::string_view method) const;

private:
    std::map<std::string, TypeInfo, std::less<>> types_;
};

class TemplateLibrary {
public:
    explicit TemplateLibrary(Engine& engine);
    ~TemplateLibrary();

    // Instantiates "path" (relative to the asset root, ".json" optional). On a missing or
    // malformed file, or an unknown component or field, logs one line naming the file and
    // the problem and returns nullptr (nothing is left behind).
    Object* Instantiate(std::string_view path, Object* parent = nullptr);
    // Instantiates an object tree from parsed JSON; `source` names it in log lines.
    Object* Instantiate(const nlohmann::json& tree, std::string_view source, Object* parent = nullptr);
    // Reads and caches the parsed file; nullptr (and a log line) on failure.
    const nlohmann::json* Load(std::string_view path);

private:
    Engine& engine_;
    std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>> cache_;
};

}  // namespace engine

#include "engine/core/TemplatesImpl.h"  // Registration<T> member templates
