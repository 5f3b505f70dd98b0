#pragma once
// The process-wide seeded sequence: everything that must be the same for a level number
// draws from it. The level plan (LevelPlanner) seeds it and takes the level's draws.
// The generator is Knuth's subtractive generator with a fixed seeding, so a seed gives the
// same samples on every platform.
#include <array>
#include <cstdint>

namespace Vantorel {

class SubtractiveGenerator {
public:
    explicit SubtractiveGenerator(std::int32_t seed);
    // Next raw value in [0, 2147483647).
    std::int32_t Next();
    // Next value divided by 2147483647, in [0, 1).
    double Sample() { return Next() * (1.0 / 2147483647.0); }

private:
    std::array<std::int32_t, 56> _table{};  // entries 1 to 55 are used
    int _first = 0;
    int _second = 21;
};

class SharedRandom {
public:
    // Created on first use with seed 0.
    static SharedRandom& Instance();

    // Stores the seed and restarts the sequence from it.
    void SetSeed(std::int32_t seed);
    std::int32_t Seed() const { return _seed; }

    // Uniform in [min, max): min + trunc(sample * (max - min)). Always takes one sample,
    // so GetRandomInt(0, 0) returns 0 and still advances the sequence.
    std::int32_t GetRandomInt(std::int32_t min, std::int32_t max);
    // (max - min) * sample + min, the sample narrowed to float first.
    float GetRandomFloat(float min, float max);
    double Sample() { return _randEngine.Sample(); }

private:
    SharedRandom() = default;

    std::int32_t _seed = 0;
    SubtractiveGenerator _randEngine{0};
};

}  // namespace Vantorel
