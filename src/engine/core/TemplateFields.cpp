// The registration table's lookups and the JSON readers behind Registration<T>::Field.
#include "engine/core/Templates.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace engine {

// Looks up registered component types, calls their methods by name and turns JSON values into
// typed C++ values. Invoke goes through Find to one named type, while InvokeOnObject walks an
// object's components and tries the registered types on them. The Read functions check the kind of
// JSON value and report a FieldStatus, and the float-based ones share ReadFloatComponent. Apart
// from ReadFloats and ReadReference, a reader writes its output only once the value is accepted,
// so a rejected value leaves the target as it was.
const ComponentRegistry::TypeInfo* ComponentRegistry::Find(std::string_view name) const {
    const auto it = _types.find(name);
    return it == _types.end() ? nullptr : &it->second;
}

bool ComponentRegistry::Invoke(Component& component, std::string_view typeName, std::string_view method) const {
    const TypeInfo* type = Find(typeName);
    if (!type) {
        LogError("[Templates | Invoke] unknown component '{}' (method '{}')", typeName, method);
        return false;
    }
    // The stored invoker takes a plain Component&, so this check must pass before it is called
    // with this component.
    if (!type->isInstance(component)) {
        LogError("[Templates | Invoke] '{}.{}': the component is not a '{}'", typeName, method, typeName);
        return false;
    }
    const auto it = type->methods.find(method);
    if (it == type->methods.end()) {
        LogError("[Templates | Invoke] component '{}' has no method '{}'", typeName, method);
        return false;
    }
    it->second(component);
    return true;
}

bool ComponentRegistry::InvokeOnObject(Object& object, std::string_view method) const {
    const Handle<Object> alive(&object);
    bool called = false;
    // By index and re-checked: a method may add components or destroy the object.
    for (std::size_t i = 0; alive && i < object.Components().size(); ++i) {
        // The pointer is copied out of the list, because a method that adds components may move
        // the list's own elements.
        Component* const component = object.Components()[i].get();
        if (component->IsExpired()) continue;  // destroyed, not yet freed
        for (const auto& entry : _types) {
            const TypeInfo& type = entry.second;
            const auto it = type.methods.find(method);
            if (it == type.methods.end() || !type.isInstance(*component)) continue;
            it->second(*component);
            called = true;
            // If a component counts as an instance of two registered types that both have the
            // method, only the first one runs it. Leaving the loop here also means the component
            // is not touched again after a method that may have destroyed it.
            break;
        }
    }
    return called;
}

namespace template_fields {
namespace {

constexpr std::string_view kReferencePrefix = "@";
constexpr std::string_view kAssetPrefix = "asset:";
static_assert(kAssetPrefix.size() == kAssetPrefixSize);

// A JSON number that fits a float (integers included); NaN and infinities are not JSON.
FieldStatus ReadFloatComponent(const nlohmann::json& value, float& out) {
    if (!value.is_number()) return FieldStatus::WrongKind;
    const double v = value.get<double>();
    // The range check must come before the cast, as converting a double beyond float's range is
    // undefined. 1e39 is refused, since the largest float is about 3.4e38, while 0.1 passes and
    // only loses precision.
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return FieldStatus::WrongKind;
    out = static_cast<float>(v);
    return FieldStatus::Ok;
}

// Reads a fixed-size numeric array into `out[0..count)`; `minCount` allows a trailing optional.
FieldStatus ReadFloats(const nlohmann::json& value, std::size_t minCount, std::size_t maxCount, float* out) {
    // The upper bound protects `out`, which must have room for maxCount floats. Elements are
    // written as they are read, so a bad third element leaves the first two changed; callers
    // therefore pass a local array and copy it only on Ok.
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount) return FieldStatus::WrongKind;
    for (std::size_t i = 0; i < value.size(); ++i)
        if (ReadFloatComponent(value[i], out[i]) != FieldStatus::Ok) return FieldStatus::WrongKind;
    return FieldStatus::Ok;
}

}  // namespace

FieldStatus Read(const nlohmann::json& value, bool& out) {
    if (!value.is_boolean()) return FieldStatus::WrongKind;
    out = value.get<bool>();
    return FieldStatus::Ok;
}

FieldStatus Read(const nlohmann::json& value, float& out) { return ReadFloatComponent(value, out); }

FieldStatus Read(const nlohmann::json& value, double& out) {
    if (!value.is_number()) return FieldStatus::WrongKind;
    out = value.get<double>();
    return FieldStatus::Ok;
}

FieldStatus Read(const nlohmann::json& value, std::string& out) {
    if (!value.is_string()) return FieldStatus::WrongKind;
    out = value.get_ref<const std::string&>();
    return FieldStatus::Ok;
}

FieldStatus Read(const nlohmann::json& value, Vec2& out) {
    float v[2]{};
    if (ReadFloats(value, 2, 2, v) != FieldStatus::Ok) return FieldStatus::WrongKind;
    out = {v[0], v[1]};
    return FieldStatus::Ok;
}

FieldStatus Read(const nlohmann::json& value, Vec3& out) {
    float v[3]{};
    if (ReadFloats(value, 3, 3, v) != FieldStatus::Ok) return FieldStatus::WrongKind;
    out = {v[0], v[1], v[2]};
    return FieldStatus::Ok;
}

FieldStatus Read(const nlohmann::json& value, Color& out) {
    // Alpha starts at 1 and is overwritten only by a fourth element, so [1, 0, 0] gives {1, 0, 0,
    // 1}.
    float v[4]{0, 0, 0, 1};
    if (ReadFloats(value, 3, 4, v) != FieldStatus::Ok) return FieldStatus::WrongKind;
    out = {v[0], v[1], v[2], v[3]};
    return FieldStatus::Ok;
}

FieldStatus Read(const nlohmann::json& value, Quat& out) {
    // The value is three Euler angles, not quaternion components, so a four-element array is
    // refused.
    Vec3 degrees;
    if (Read(value, degrees) != FieldStatus::Ok) return FieldStatus::WrongKind;
    out = Quat::Euler(degrees);
    return FieldStatus::Ok;
}

FieldStatus Read(const nlohmann::json& value, const ReferenceResolver& resolver, TemplateRef& out) {
    // Null clears the reference, including any default the field already had.
    if (value.is_null()) {
        out = {};
        return FieldStatus::Ok;
    }
    if (!value.is_string()) return FieldStatus::WrongKind;
    const std::string& text = value.get_ref<const std::string&>();
    // The bare prefix "asset:" names no file and is refused here, before the lookup.
    if (!text.starts_with(kAssetPrefix) || text.size() == kAssetPrefix.size()) return FieldStatus::WrongKind;
    const std::string_view path = std::string_view(text).substr(kAssetPrefix.size());
    if (!resolver.HasTemplate(path)) return FieldStatus::Unresolved;
    out.path.assign(path);
    return FieldStatus::Ok;
}

FieldStatus Read(const nlohmann::json& value, const ReferenceResolver& resolver, InternedString& out) {
    if (!value.is_string()) return FieldStatus::WrongKind;
    out = resolver.Intern(value.get_ref<const std::string&>());
    return FieldStatus::Ok;
}

FieldStatus ReadInteger(const nlohmann::json& value, std::int64_t min, std::int64_t max, std::int64_t& out) {
    // Unsigned first: a non-negative integer parses as unsigned and may exceed int64.
    if (value.is_number_unsigned()) {
        const std::uint64_t v = value.get<std::uint64_t>();
        if (max < 0 || v > static_cast<std::uint64_t>(max)) return FieldStatus::WrongKind;
        if (static_cast<std::int64_t>(v) < min) return FieldStatus::WrongKind;
        out = static_cast<std::int64_t>(v);
        return FieldStatus::Ok;
    }
    if (value.is_number_integer()) {
        const std::int64_t v = value.get<std::int64_t>();
        if (v < min || v > max) return FieldStatus::WrongKind;
        out = v;
        return FieldStatus::Ok;
    }
    // Floating-point numbers end up here, so 3.0 is refused where 3 is accepted.
    return FieldStatus::WrongKind;
}

FieldStatus ReadReference(const nlohmann::json& value, Reference& out) {
    out = {};
    if (value.is_null()) return FieldStatus::Ok;
    if (!value.is_string()) return FieldStatus::WrongKind;
    const std::string_view text = value.get_ref<const std::string&>();
    if (!text.starts_with(kReferencePrefix)) return FieldStatus::WrongKind;
    const std::string_view body = text.substr(kReferencePrefix.size());
    // The last colon splits path from type: "@Body/Wheel:Motor" gives path "Body/Wheel" and type
    // "Motor". Without a colon, npos makes the substr below take the whole body, so "@" gives an
    // empty path, which means the root.
    const std::size_t colon = body.rfind(':');
    out.empty = false;
    out.path = body.substr(0, colon);
    if (colon != std::string_view::npos) {
        out.type = body.substr(colon + 1);
        // "@Body:" is refused, but `out` is already partly filled by then, so callers must look at
        // the status first.
        if (out.type.empty()) return FieldStatus::WrongKind;
    }
    return FieldStatus::Ok;
}

// An empty array gives 0 and a value that is no array gives nullopt, so the two can be told apart.
std::optional<std::size_t> ArraySize(const nlohmann::json& value) {
    if (!value.is_array()) return std::nullopt;
    return value.size();
}

std::size_t StringSize(const nlohmann::json& value) {
    return value.is_string() ? value.get_ref<const std::string&>().size() : 0;
}

// The const operator[] does no bounds check: `value` must be an array and `index` below its
// ArraySize.
const nlohmann::json& ArrayElement(const nlohmann::json& value, std::size_t index) { return value[index]; }

}  // namespace template_fields
}  // namespace engine
