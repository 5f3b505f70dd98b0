#pragma once
// Integer arithmetic that stops at the type's limits instead of overflowing. Saved values
// flow into sums the game does (a level number plus one, a counter plus one, a score plus
// points); a damaged save can hold the largest value, and wrapping round would be undefined.
#include <limits>
#include <type_traits>

namespace util {

template <class Int>
requires std::is_integral_v<Int>
constexpr Int SaturatingAdd(Int a, Int b) {
    Int sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
}

template <class Int>
requires std::is_integral_v<Int>
constexpr Int SaturatingSubtract(Int a, Int b) {
    Int difference{};
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
}

}  // namespace util
