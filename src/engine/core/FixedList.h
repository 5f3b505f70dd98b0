#pragma once
// A list of at most N values held inline: a template field that names a few objects or
// components without the heap (a template giving more than N is refused).
#include <array>
#include <cstddef>

namespace engine {

template <class T, std::size_t N>
class FixedList {
public:
    static constexpr std::size_t kCapacity = N;

    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    T& operator[](std::size_t i) { return _items[i]; }
    const T& operator[](std::size_t i) const { return _items[i]; }
    T* begin() { return _items.data(); }
    T* end() { return _items.data() + _size; }
    const T* begin() const { return _items.data(); }
    const T* end() const { return _items.data() + _size; }
    // False, and nothing added, when full.
    bool push_back(const T& value) {
        if (_size == N) return false;
        _items[_size++] = value;
        return true;
    }
    void clear() {
        for (std::size_t i = 0; i < _size; ++i) _items[i] = T{};
        _size = 0;
    }

private:
    std::array<T, N> _items{};
    std::size_t _size = 0;
};

}  // namespace engine
