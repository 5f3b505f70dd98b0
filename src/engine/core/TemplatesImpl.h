/*
 * Turns pointers to component members into setters that read a JSON value into the member's own
 * type. Register creates the record of a component type, with its factory and type test, and Field
 * and Method then add named entries to that record. A setter from the reflective Field calls
 * ReadField, which picks the reader by type at compile time and calls itself for list elements.
 * Setters for members that own heap buffers also share a store of spare buffers, tied to the
 * record's field buffers, so Register must have created those first.
 */
#pragma once
// Member templates of ComponentRegistry::Registration. The JSON itself is read by the
// non-template functions of template_fields (TemplateFields.cpp), so this header needs
// only the forward declarations of nlohmann::json.
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/TemplateFieldBuffers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::template_fields {

FieldStatus Read(const nlohmann::json& value, bool& out);
FieldStatus Read(const nlohmann::json& value, float& out);
FieldStatus Read(const nlohmann::json& value, double& out);
FieldStatus Read(const nlohmann::json& value, std::string& out);
FieldStatus Read(const nlohmann::json& value, Vec2& out);
FieldStatus Read(const nlohmann::json& value, Vec3& out);
FieldStatus Read(const nlohmann::json& value, Color& out);
FieldStatus Read(const nlohmann::json& value, Quat& out);  // Euler degrees
FieldStatus Read(const nlohmann::json& value, const ReferenceResolver& resolver, TemplateRef& out);
FieldStatus Read(const nlohmann::json& value, const ReferenceResolver& resolver, InternedString& out);
// A JSON integer within [min, max]; a number with a fraction or out of range is refused.
FieldStatus ReadInteger(const nlohmann::json& value, std::int64_t min, std::int64_t max, std::int64_t& out);

// "@path" or "@path:Type"; null is an empty reference. Views point into `value`.
struct Reference {
    // Stays true for a null value, which ReadHandle turns into a cleared handle instead of a
    // failed lookup.
    bool empty = true;
    std::string_view path;
    // Empty when the text has no ":Type" part; ReadHandle then looks the component up by its C++
    // type.
    std::string_view type;
};
FieldStatus ReadReference(const nlohmann::json& value, Reference& out);

// No value differs from zero: ReadField refuses the first as WrongKind and reads the second as an
// empty list.
std::optional<std::size_t> ArraySize(const nlohmann::json& value);
std::size_t StringSize(const nlohmann::json& value);  // 0 for a value that is no string
inline constexpr std::size_t kAssetPrefixSize = 6;     // "asset:", before a template path
const nlohmann::json& ArrayElement(const nlohmann::json& value, std::size_t index);

template <class M>
struct IsFixedList : std::false_type {};
template <class E, std::size_t N>
struct IsFixedList<FixedList<E, N>> : std::true_type {};

template <class M>
struct IsHandle : std::false_type {};
// Handles to classes that are neither Object nor a component give false, so a field of such a type
// fails to compile. C must be complete here, as std::is_base_of requires.
template <class C>
struct IsHandle<Handle<C>> {
    static constexpr bool value = std::is_same_v<C, Object> || std::is_base_of_v<Component, C>;
};

// Depends on M so that the static_assert in a last else branch fires only when that branch is
// instantiated; a plain false could stop the build for supported types too.
template <class M>
inline constexpr bool kAlwaysFalse = false;

// The integer type an integer or enum field is read as.
template <class M, bool = std::is_enum_v<M>>
struct IntegerOf {
    using type = M;
};
// A separate specialization, because naming std::underlying_type_t for a type that is no enum may
// not compile.
template <class M>
struct IntegerOf<M, true> {
    using type = std::underlying_type_t<M>;
};

template <class I>
std::int64_t MaxOf() {
    constexpr auto max = std::numeric_limits<I>::max();
    if constexpr (static_cast<std::uint64_t>(max) > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    else
        return static_cast<std::int64_t>(max);
}

// Builds the text stored as a field's `expects`, calling itself for enums and list elements: a
// vector of std::uint8_t gives "an array of an integer in [0, 255]". The order of the branches
// matters: bool is also an integral type, and Handle<Object> also satisfies IsHandle, so both are
// tested before the general case.
template <class M>
std::string Describe() {
    if constexpr (std::is_same_v<M, bool>) return "a boolean";
    else if constexpr (std::is_enum_v<M>) return Describe<std::underlying_type_t<M>>() + " (enum)";
    else if constexpr (std::is_integral_v<M>)
        return "an integer in [" + std::to_string(std::numeric_limits<M>::min()) + ", " + std::to_string(MaxOf<M>()) + "]";
    else if constexpr (std::is_floating_point_v<M>) return "a number";
    else if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, InternedString>) return "a string";
    else if constexpr (std::is_same_v<M, Vec2>) return "[x, y]";
    else if constexpr (std::is_same_v<M, Vec3>) return "[x, y, z]";
    else if constexpr (std::is_same_v<M, Color>) return "[r, g, b] or [r, g, b, a]";
    else if constexpr (std::is_same_v<M, Quat>) return "Euler degrees [x, y, z]";
    else if constexpr (std::is_same_v<M, Handle<Object>>) return "an object reference \"@path\"";
    else if constexpr (IsHandle<M>::value) return "a component reference \"@path\" or \"@path:Type\"";
    else if constexpr (std::is_same_v<M, TemplateRef>) return "an asset reference \"asset:templates/X.json\"";
    else if constexpr (IsVector<M>::value) return "an array of " + Describe<typename M::value_type>();
    else if constexpr (IsFixedList<M>::value)
        return "an array of at most " + std::to_string(M::kCapacity) + " of " +
               Describe<std::remove_cvref_t<decltype(std::declval<M&>()[0])>>();
    else static_assert(kAlwaysFalse<M>, "unsupported template field type");
}

// Writes `out` only when it returns Ok, so a reference that fails to resolve leaves the handle as
// it was.
template <class C>
FieldStatus ReadHandle(const nlohmann::json& value, const ReferenceResolver& resolver, Handle<C>& out) {
    Reference ref;
    if (const FieldStatus status = ReadReference(value, ref); status != FieldStatus::Ok) return status;
    if (ref.empty) {
        out = nullptr;
        return FieldStatus::Ok;
    }
    if constexpr (std::is_same_v<C, Object>) {
        // An object handle has no use for a component type, so "@path:Type" is refused here before
        // any lookup.
        if (!ref.type.empty()) return FieldStatus::WrongKind;
        Object* target = resolver.ResolveObject(ref.path);
        if (!target) return FieldStatus::Unresolved;
        out = target;
    } else {
        // Stays null if the object is missing, if it has no such component, or if the named
        // component is not a C, since dynamic_cast gives null for that. The one check below
        // therefore covers all these cases.
        C* target = nullptr;
        if (!ref.type.empty()) {
            target = dynamic_cast<C*>(resolver.ResolveComponent(ref.path, ref.type));
        } else if (Object* object = resolver.ResolveObject(ref.path)) {
            target = object->GetComponent<C>();
        }
        if (!target) return FieldStatus::Unresolved;
        out = target;
    }
    return FieldStatus::Ok;
}

// Picks one branch by M at compile time. A failed read of a vector can leave `out` partly
// overwritten, so a caller that must keep the old value passes a scratch value and commits it only
// on Ok.
template <class M>
FieldStatus ReadField(const nlohmann::json& value, const ReferenceResolver& resolver, M& out) {
    if constexpr (std::is_same_v<M, bool> || std::is_floating_point_v<M> || std::is_same_v<M, std::string> ||
                  std::is_same_v<M, Vec2> || std::is_same_v<M, Vec3> || std::is_same_v<M, Color> ||
                  std::is_same_v<M, Quat>) {
        return Read(value, out);
    } else if constexpr (std::is_enum_v<M> || std::is_integral_v<M>) {
        using I = typename IntegerOf<M>::type;
        std::int64_t raw = 0;
        // The range is that of the field's own type, so 256 for a std::uint8_t is refused instead
        // of wrapping to 0. An enum is held to the range of its underlying type, not to its named
        // enumerators.
        const FieldStatus status = ReadInteger(value, std::numeric_limits<I>::min(), MaxOf<I>(), raw);
        if (status == FieldStatus::Ok) out = static_cast<M>(static_cast<I>(raw));
        return status;
    } else if constexpr (IsHandle<M>::value) {
        return ReadHandle(value, resolver, out);
    } else if constexpr (std::is_same_v<M, TemplateRef> || std::is_same_v<M, InternedString>) {
        return Read(value, resolver, out);
    } else if constexpr (IsFixedList<M>::value) {
        const std::optional<std::size_t> size = ArraySize(value);
        // Too many elements refuse the whole value; nothing is cut off. Checking first also means
        // push_back below never goes past the capacity.
        if (!size || *size > M::kCapacity) return FieldStatus::WrongKind;
        // Filled apart from `out`, which is assigned only after the last element has been read.
        M result;
        for (std::size_t i = 0; i < *size; ++i) {
            std::remove_cvref_t<decltype(result[0])> element{};
            if (const FieldStatus status = ReadField(ArrayElement(value, i), resolver, element); status != FieldStatus::Ok)
                return status;
            result.push_back(element);
        }
        out = result;
        return FieldStatus::Ok;
    } else if constexpr (IsVector<M>::value) {
        const std::optional<std::size_t> size = ArraySize(value);
        if (!size) return FieldStatus::WrongKind;
        // Read over what `out` holds (the setter's scratch value), so kept element texts are reused.
        out.reserve(*size);
        for (std::size_t i = 0; i < *size; ++i) {
            // The list grows by at most one per step, so out[i] exists. With 3 elements held and 5
            // to read, the first 3 are read over and 2 are appended.
            if (i == out.size()) out.emplace_back();
            typename M::value_type& element = out[i];
            if (const FieldStatus status = ReadField(ArrayElement(value, i), resolver, element); status != FieldStatus::Ok)
                return status;
        }
        // Drops what is left of a longer old list: with 5 held and 2 read, the last 3 go.
        out.resize(*size);
        return FieldStatus::Ok;
    } else {
        static_assert(kAlwaysFalse<M>, "unsupported template field type");
    }
}

// The buffer size a value of M read from `value` needs.
template <class M>
std::size_t FieldBufferSize(const nlohmann::json& value) {
    // The prefix is not counted: "asset:templates/X.json" has 22 characters and needs 16. The
    // std::min keeps the unsigned subtraction from wrapping when the text is shorter than the
    // prefix or the value is no string.
    if constexpr (std::is_same_v<M, std::string>) return StringSize(value);
    else if constexpr (std::is_same_v<M, TemplateRef>) return StringSize(value) - std::min(StringSize(value), kAssetPrefixSize);
    else return ArraySize(value).value_or(0);
}

}  // namespace engine::template_fields

namespace engine {

// Owner may be a base of T, so inherited members can be registered as well. The setter casts the
// component to T without a check, so it must be given a component of this registered type.
// Registering a name again replaces the earlier field.
template <class T>
template <class M, class Owner>
    requires std::is_base_of_v<Owner, T>
ComponentRegistry::Registration<T>& ComponentRegistry::Registration<T>::Field(std::string name, M Owner::*member) {
    FieldInfo field;
    field.expects = template_fields::Describe<M>();
    if constexpr (template_fields::kHasFieldBuffer<M>) {
        // Owned jointly by the callback given to fieldBuffers and by the setter, so it lives as
        // long as either does. Components of this type share it for this field.
        auto spares = std::make_shared<template_fields::FieldSpares<M>>();
        // Identifies this field's callback; the setter passes it to MarkSet to record on the
        // component which field took a buffer.
        const std::size_t index =
            _info->fieldBuffers->Add([member, spares](Component& component) { spares->Keep(static_cast<T&>(component).*member); });
        field.set = [member, spares, index](Component& component, const nlohmann::json& value,
                                            const ReferenceResolver& resolver) {
            M& target = static_cast<T&>(component).*member;
            // Only a value that needs the heap takes a field buffer, so only then does the
            // buffer go back to the field; one code set over a short value stays with its kind.
            if (template_fields::FieldBufferSize<M>(value) > InlineCapacity(M{})) TemplateFieldBuffers::MarkSet(component, index);
            // A string is checked before it is written, so it may go straight into the member's buffer.
            if constexpr (std::is_same_v<M, std::string>) {
                spares->Fit(target, template_fields::StringSize(value));
                return template_fields::Read(value, target);
            } else {
                M parsed;  // the member keeps its value unless the whole value is valid
                if constexpr (template_fields::kIsListOfBuffers<M>) {
                    // A list whose elements own buffers needs a size for each element too, taken
                    // from the JSON before anything is parsed.
                    spares->Fit(parsed, template_fields::FieldBufferSize<M>(value), [&](std::size_t i) {
                        return template_fields::FieldBufferSize<typename M::value_type>(template_fields::ArrayElement(value, i));
                    });
                } else {
                    spares->Fit(parsed, template_fields::FieldBufferSize<M>(value));
                }
                const FieldStatus status = template_fields::ReadField(value, resolver, parsed);
                // Swapping, not moving, leaves the field's former buffer in `parsed`, and the next
                // line hands it to the spares. After a failed read the same line hands back the
                // scratch value, so both outcomes return a buffer.
                if (status == FieldStatus::Ok) std::swap(target, parsed);
                spares->Keep(parsed);
                return status;
            }
        };
    } else {
        field.set = [member](Component& component, const nlohmann::json& value, const ReferenceResolver& resolver) {
            M parsed{};  // the member keeps its value unless the whole value is valid
            const FieldStatus status = template_fields::ReadField(value, resolver, parsed);
            if (status == FieldStatus::Ok) static_cast<T&>(component).*member = std::move(parsed);
            return status;
        };
    }
    _info->fields.insert_or_assign(std::move(name), std::move(field));
    return *this;
}

// For members that need their own reader: the caller supplies the function and the `expects` text,
// so M need not be a type Describe knows. The reader gets no resolver and so cannot look up
// references. When it returns false, the setter reports WrongKind and the member is untouched.
template <class T>
template <class M, class Owner>
    requires std::is_base_of_v<Owner, T>
ComponentRegistry::Registration<T>& ComponentRegistry::Registration<T>::Field(std::string name, M Owner::*member,
                                                                            bool (*read)(const nlohmann::json&, M&),
                                                                            std::string expects) {
    FieldInfo field;
    field.expects = std::move(expects);
    field.set = [member, read](Component& component, const nlohmann::json& value, const ReferenceResolver&) {
        M parsed{};
        if (!read(value, parsed)) return FieldStatus::WrongKind;
        static_cast<T&>(component).*member = std::move(parsed);
        return FieldStatus::Ok;
    };
    _info->fields.insert_or_assign(std::move(name), std::move(field));
    return *this;
}

// Wraps a method without arguments so that it can be called by name on a plain Component. The
// component must be a T, as the cast is unchecked.
template <class T>
template <class Owner>
    requires std::is_base_of_v<Owner, T>
ComponentRegistry::Registration<T>& ComponentRegistry::Registration<T>::Method(std::string name, void (Owner::*method)()) {
    _info->methods.insert_or_assign(std::move(name), [method](Component& component) { (static_cast<T&>(component).*method)(); });
    return *this;
}

template <class T>
ComponentRegistry::Registration<T> ComponentRegistry::Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    // The key is copied from `name`, which is still needed for the warning and for info.name
    // below.
    auto [it, inserted] = _types.try_emplace(name);
    if (!inserted) {
        LogWarning("[Templates | Register] component '{}' registered twice; the last registration wins", name);
        // The earlier factory holds a raw pointer to these buffers and attached its components to
        // them, so they are kept alive when the record is reset.
        _replacedFieldBuffers.push_back(std::move(it->second.fieldBuffers));
        // Clears the fields and methods of the first registration too; the two sets are not
        // merged.
        it->second = TypeInfo{};
    }
    TypeInfo& info = it->second;
    info.name = std::move(name);
    // Must be set before the factory below captures the raw pointer, and before Field adds its
    // callbacks.
    info.fieldBuffers = std::make_shared<TemplateFieldBuffers>();
    info.create = [buffers = info.fieldBuffers.get()](Object& object) -> Component& {
        T& component = object.AddComponent<T>();
        buffers->Attach(component);
        return component;
    };
    // The cast also accepts classes derived from T.
    info.isInstance = [](const Component& component) { return dynamic_cast<const T*>(&component) != nullptr; };
    return Registration<T>(info);
}

}  // namespace engine
