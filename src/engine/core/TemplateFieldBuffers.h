#pragma once
// The heap buffers of a component type's template fields (texts, lists, template paths),
// taken from its components as they go and handed to the next ones a template sets: screens
// and levels are made from the same templates again and again, so the last buffers fit.
// One set per registered type, owned by its engine's registry; no state is shared between
// engines or threads.
#include "engine/core/Component.h"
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
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

// Whether a member of type M owns a buffer worth keeping.
template <class M>
inline constexpr bool kHasFieldBuffer = std::is_same_v<M, std::string> || std::is_same_v<M, TemplateRef> || IsVector<M>::value;

template <class M>
std::size_t BufferCapacity(const M& value) {
    if constexpr (std::is_same_v<M, TemplateRef>) return BufferCapacity(value.path);
    else if constexpr (std::is_same_v<M, std::string>) return value.capacity() > std::string().capacity() ? value.capacity() : 0;
    else return value.capacity();
}

// The kept buffers of one field. A value taken holds a buffer of at least the asked size
// (the smallest kept one that does), with unspecified contents.
template <class M>
class FieldSpares {
public:
    static constexpr std::size_t kMaxKept = 512;

    void Keep(M& value) {
        if (BufferCapacity(value) == 0 || _kept.size() >= kMaxKept) return;
        // A list of handles is emptied; the texts of a list of texts stay for the next reader.
        if constexpr (IsVector<M>::value)
            if constexpr (!kHasFieldBuffer<typename M::value_type>) value.clear();
        _kept.push_back(std::move(value));
        value = M{};
    }

    // Swaps the best-fitting kept buffer into `value` when its own is smaller than `size`;
    // its own, if any, is kept instead.
    void Fit(M& value, std::size_t size) {
        if (size == 0 || BufferCapacity(value) >= size) return;
        std::size_t best = _kept.size();
        for (std::size_t i = 0; i < _kept.size(); ++i) {
            const std::size_t capacity = BufferCapacity(_kept[i]);
            if (capacity >= size && (best == _kept.size() || capacity < BufferCapacity(_kept[best]))) best = i;
        }
        if (best == _kept.size()) return;
        std::swap(value, _kept[best]);
        if (BufferCapacity(_kept[best]) == 0) {
            std::swap(_kept[best], _kept.back());
            _kept.pop_back();
        }
    }

    std::size_t KeptCount() const { return _kept.size(); }

private:
    std::vector<M> _kept;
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
