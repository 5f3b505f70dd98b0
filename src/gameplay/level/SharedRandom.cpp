/*
 * Produces repeatable random numbers: a seed fills a table of 55 entries, and each draw subtracts
 * one entry from another, stores the result back and returns it. Whole numbers, floats and raw
 * samples come from the same sequence, so adding, dropping or reordering one draw changes what the
 * later ones get. Setting a seed replaces the whole generator, table and indexes together, which
 * restarts that seed's sequence.
 */
#include "gameplay/level/SharedRandom.h"

#include <cmath>
#include <limits>

namespace Vantorel {
namespace {
constexpr std::int32_t kM = 2147483647;
constexpr std::int32_t kSeedBase = 161803398;

// 32-bit arithmetic that wraps as the reference generator's does (large seeds overflow
// once while the table is mixed).
std::int32_t Sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t AddM(std::int32_t a) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(kM)); }
}  // namespace

SubtractiveGenerator::SubtractiveGenerator(std::int32_t seed) {
    // Seeds 5 and -5 give the same table. The smallest int has no positive counterpart in 32 bits,
    // so it is mapped to kM instead of being negated.
    const std::int32_t s = seed == std::numeric_limits<std::int32_t>::min() ? kM : (seed < 0 ? -seed : seed);
    std::int32_t mj = Sub(kSeedBase, s);
    _table[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so i from 1 to 54 reaches each of the slots 1 to 54 once: 21,
        // 42, 8, 29 and so on.
        const int ii = (21 * i) % 55;
        _table[ii] = mk;
        mk = Sub(mj, mk);
        if (mk < 0) mk = AddM(mk);
        mj = _table[ii];
    }
    for (int pass = 0; pass < 4; ++pass) {
        for (int i = 1; i < 56; ++i) {
            _table[i] = Sub(_table[i], _table[1 + (i + 30) % 55]);
            if (_table[i] < 0) _table[i] = AddM(_table[i]);
        }
    }
}

std::int32_t SubtractiveGenerator::Next() {
    // Both indexes run through 1 to 55 and stay 21 slots apart; the first draw uses entries 1 and
    // 22.
    if (++_first >= 56) _first = 1;
    if (++_second >= 56) _second = 1;
    std::int32_t r = Sub(_table[_first], _table[_second]);
    // kM itself would make Sample return 1.0, outside its half-open range.
    if (r == kM) r = kM - 1;
    if (r < 0) r = AddM(r);
    _table[_first] = r;
    return r;
}

SharedRandom& SharedRandom::Instance() {
    static SharedRandom instance;
    return instance;
}

void SharedRandom::SetSeed(std::int32_t seed) {
    _seed = seed;
    _randEngine = SubtractiveGenerator(seed);
}

std::int32_t SharedRandom::GetRandomInt(std::int32_t min, std::int32_t max) {
    // The range in 64 bits: max - min may not fit 32.
    const double range = static_cast<double>(static_cast<std::int64_t>(max) - min);
    // With min 2, max 5 and a sample of 0.9 this is 2 + trunc(2.7) = 4.
    return static_cast<std::int32_t>(min + static_cast<std::int64_t>(std::trunc(_randEngine.Sample() * range)));
}

float SharedRandom::GetRandomFloat(float min, float max) {
    const float sample = static_cast<float>(_randEngine.Sample());
    return (max - min) * sample + min;
}

}  // namespace Vantorel
