#include "gameplay/paint/SplatRandom.h"

std::size_t SplatRandom::Index(std::size_t n) {
    const float u = Unit();
    if (n == 0) return 0;
    const auto i = static_cast<std::size_t>(u * static_cast<float>(n));
    return i < n ? i : n - 1;  // float rounding can reach n for large n
}
