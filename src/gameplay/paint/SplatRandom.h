#pragma once
// The general random generator of the splats (not the per-level sequence): a 32-bit
// Mersenne Twister, whose output the language fixes, mapped to floats as documented below
// so that a seed replays the same bursts.
#include <cstddef>
#include <cstdint>
#include <random>

class SplatRandom {
public:
    SplatRandom() : _engine(std::random_device{}()) {}
    explicit SplatRandom(std::uint32_t seed) : _engine(seed) {}

    void Seed(std::uint32_t seed) { _engine.seed(seed); }
    // [0, 1): the top 24 bits of one draw, times 2^-24.
    float Unit() { return static_cast<float>(_engine() >> 8) * (1.0f / 16777216.0f); }
    // Between the bounds, in either order: a + (b - a) * Unit(). One draw.
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    // Uniform over 0 to n - 1 (0 when n is 0): floor(Unit() * n). One draw.
    std::size_t Index(std::size_t n);

private:
    std::mt19937 _engine;
};
