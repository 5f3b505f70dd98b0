#pragma once
// Kept heap buffers handed out by best fit. A screen or level made again asks for the same
// sizes as last time in a different order, so the smallest kept buffer that holds the asked
// size is taken, not the last one kept.
#include "engine/core/TemplateRef.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {
namespace spares_detail {

template <class M>
struct IsList : std::false_type {};
template <class E, class A>
struct IsList<std::vector<E, A>> : std::true_type {};

template <class M>
inline constexpr bool OwnsBuffer = std::is_same_v<M, std::string> || std::is_same_v<M, TemplateRef> || IsList<M>::value;

}  // namespace spares_detail

// The heap room of a value: a short text held inline has none.
inline std::size_t BufferCapacity(const std::string& value) {
    return value.capacity() > std::string().capacity() ? value.capacity() : 0;
}
inline std::size_t BufferCapacity(const TemplateRef& value) { return BufferCapacity(value.path); }
template <class E, class A>
std::size_t BufferCapacity(const std::vector<E, A>& value) {
    return value.capacity();
}
// What a value holds without a heap buffer.
inline std::size_t InlineCapacity(const std::string& value) { return value.capacity() > std::string().capacity() ? 0 : value.capacity(); }
inline std::size_t InlineCapacity(const TemplateRef& value) { return InlineCapacity(value.path); }
template <class E, class A>
std::size_t InlineCapacity(const std::vector<E, A>&) {
    return 0;
}

// Kept buffers of one kind of value, handed out by best fit: Fit gives a value the smallest
// kept buffer that holds the asked size (contents unspecified) when its own does not.
template <class M>
class FittingSpares {
public:
    static constexpr std::size_t kMaxKept = 512;
    static constexpr std::size_t kFirstRoom = 32;  // a screen's worth, so the list rarely grows

    void Keep(M& value) {
        if (BufferCapacity(value) == 0 || _kept.size() >= kMaxKept) return;
        // A list of plain values is emptied; the texts of a list of texts stay for the next reader.
        if constexpr (spares_detail::IsList<M>::value)
            if constexpr (!spares_detail::OwnsBuffer<typename M::value_type>) value.clear();
        if (_kept.capacity() == 0) _kept.reserve(kFirstRoom);
        _kept.push_back(std::move(value));
        value = M{};
    }

    // Swaps the best-fitting kept buffer into `value` when its own is smaller than `size` (a
    // short text held inline takes none); its own, if any, is kept instead.
    void Fit(M& value, std::size_t size) {
        if (size <= InlineCapacity(value) || BufferCapacity(value) >= size) return;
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

}  // namespace engine
