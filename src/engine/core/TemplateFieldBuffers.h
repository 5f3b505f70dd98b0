#pragma once
// The heap buffers of a component type's template fields (texts, lists, template paths),
// taken from its components as they go and handed to the next ones a template sets: screens
// and levels are made from the same templates again and again, so the last buffers fit.
// One set per registered type, owned by its engine's registry; no state is shared between
// engines or threads.
#include "engine/core/Component.h"
#include "engine/core/FittingSpares.h"
#include "engine/core/TemplateRef.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace template_fields {

template <class M>
using IsVector = spares_detail::IsList<M>;
// Whether a member of type M owns a buffer worth keeping.
template <class M>
inline constexpr bool kHasFieldBuffer = spares_detail::OwnsBuffer<M>;
// A list whose elements own buffers of their own (texts, template paths).
template <class M>
inline constexpr bool kIsListOfBuffers = false;
template <class E, class A>
inline constexpr bool kIsListOfBuffers<std::vector<E, A>> = spares_detail::OwnsBuffer<E>;

// The kept buffers of one field.
template <class M>
struct FieldSpares : FittingSpares<M> {};

// A list of texts keeps its lists and its texts apart, so each text of the next list gets the
// kept text that fits it, whichever list it came from.
template <class E, class A>
    requires spares_detail::OwnsBuffer<E>
class FieldSpares<std::vector<E, A>> {
public:
    void Keep(std::vector<E, A>& list) {
        for (E& element : list) _elements.Keep(element);
        list.clear();
        _lists.Keep(list);
    }
    // Makes the list `count` long, element i with room for `sizeOf(i)`.
    template <class SizeOf>
    void Fit(std::vector<E, A>& list, std::size_t count, SizeOf&& sizeOf) {
        _lists.Fit(list, count);
        list.resize(count);
        for (std::size_t i = 0; i < count; ++i) _elements.Fit(list[i], sizeOf(i));
    }

private:
    FittingSpares<std::vector<E, A>> _lists;
    FittingSpares<E> _elements;
};

}  // namespace template_fields

class TemplateFieldBuffers {
public:
    using GiveBack = std::function<void(Component&)>;
    static constexpr std::size_t kTrackedFields = 32;  // fields beyond are given back whoever set them

    // The index the field's setter marks with MarkSet.
    std::size_t Add(GiveBack giveBack) {
        _giveBacks.push_back(std::move(giveBack));
        return _giveBacks.size() - 1;
    }

    // `component` was made by a template of the owning type.
    void Attach(Component& component) { component._fieldBuffers = this; }
    // Its field `index` was set from a template: the buffer goes back to the field's spares.
    // Fields set only by code keep theirs for the component's own recycling, if any.
    static void MarkSet(Component& component, std::size_t index) {
        if (index < kTrackedFields) component._templateFieldsSet |= std::uint32_t{1} << index;
    }
    // Moves the template-set buffers of a going component into their spares.
    static void GiveBackFrom(Component& component) {
        const TemplateFieldBuffers* buffers = component._fieldBuffers;
        if (!buffers) return;
        for (std::size_t i = 0; i < buffers->_giveBacks.size(); ++i)
            if (i >= kTrackedFields || (component._templateFieldsSet >> i & 1u)) buffers->_giveBacks[i](component);
    }

private:
    std::vector<GiveBack> _giveBacks;
};

}  // namespace engine
