#pragma once
// A source of uniform indices: the level plan draws through one, so the shared sequence,
// the general generator and a test's script are interchangeable.
#include <cstdint>

class IndexSource {
public:
    virtual ~IndexSource() = default;
    // Uniform in [0, count). Takes one draw even when count is 0 (and returns 0).
    virtual std::int32_t Draw(std::int32_t count) = 0;
};
