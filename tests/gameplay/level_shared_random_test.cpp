/*
 * Pins the seeded generator and the shared random source to fixed number sequences, so that a seed
 * keeps giving the same results. One table of seeds and raw values drives both the direct check of
 * the generator and the check of the scaled samples; the later tests check integers and floats in
 * a range. The shared source is one instance that outlives each test, so every test that draws
 * from it sets a seed first.
 */
#include "gameplay/level/SharedRandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

using Vantorel::SharedRandom;
using Vantorel::SubtractiveGenerator;

// Raw values worked out from the seeding and stepping rules (in a separate script), not
// taken from this implementation.
struct SeedCase {
    std::int32_t seed;
    std::vector<std::int32_t> first10;
};
// The rows for 0 and INT_MAX differ at the third, sixth and tenth value alone, so a shorter table
// could miss a seed being mixed in wrongly.
const SeedCase kSeeds[] = {
    {0, {1559595546, 1755192844, 1649316166, 1198642031, 442452829, 1200195957, 1945678308, 949569752, 2099272109, 587775847}},
    {1, {534011718, 237820880, 1002897798, 1657007234, 1412011072, 929393559, 760389092, 2026928803, 217468053, 1379662799}},
    {42, {1434747710, 302596119, 269548474, 1122627734, 361709742, 563913476, 1555655117, 1101493307, 372913049, 1634773126}},
    // The smallest int seeds as the largest; its table mixing overflows 32 bits and wraps.
    {INT_MIN, {1559595546, 1755192844, 1649316172, 1198642031, 442452829, 1200195955, 1945678308, 949569752, 2099272109, 587775835}},
    {INT_MAX, {1559595546, 1755192844, 1649316172, 1198642031, 442452829, 1200195955, 1945678308, 949569752, 2099272109, 587775835}},
    {-7, {822959691, 1871007331, 1419354884, 112231158, 786909589, 1452062818, 91104737, 2048632168, 1811545599, 1836017217}},
};

TEST(SharedRandomTest, GeneratorMatchesTheWorkedSequences) {
    for (const SeedCase& c : kSeeds) {
        SubtractiveGenerator generator(c.seed);
        for (std::size_t i = 0; i < c.first10.size(); ++i) EXPECT_EQ(generator.Next(), c.first10[i]) << "seed " << c.seed << " #" << i;
    }
}

TEST(SharedRandomTest, SamplesAreTheRawValuesOverTheModulus) {
    for (const SeedCase& c : kSeeds) {
        SharedRandom::Instance().SetSeed(c.seed);
        EXPECT_EQ(SharedRandom::Instance().Seed(), c.seed);
        // Compared for exact equality, so the expected value multiplies by the reciprocal;
        // dividing by the modulus could differ in the last bit.
        for (std::int32_t raw : c.first10) EXPECT_EQ(SharedRandom::Instance().Sample(), raw * (1.0 / 2147483647.0)) << c.seed;
    }
}

// The scaled sample is truncated before the minimum is added. Seed 42 over -3..7: the second raw
// value gives 302596119 / M * 10 = 1.41, cut to 1, so -2; truncating after the addition would turn
// -1.59 into -1.
TEST(SharedRandomTest, IntegersTruncateTheScaledSample) {
    struct Case {
        std::int32_t seed, min, max;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {0, 0, 5, {3, 4, 3, 2, 1, 2, 4, 2, 4, 1, 1, 2, 3, 2, 4, 0, 4, 4, 3, 1}},
        {42, -3, 7, {3, -2, -2, 2, -2, -1, 4, 2, -2, 4}},
    };
    for (const Case& c : cases) {
        SharedRandom::Instance().SetSeed(c.seed);
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(SharedRandom::Instance().GetRandomInt(c.min, c.max), c.expected[i]) << "seed " << c.seed << " #" << i;
    }
}

TEST(SharedRandomTest, AnEmptyRangeGivesItsMinimumAndStillAdvances) {
    SharedRandom::Instance().SetSeed(0);
    EXPECT_EQ(SharedRandom::Instance().GetRandomInt(0, 0), 0);
    EXPECT_EQ(SharedRandom::Instance().GetRandomInt(9, 9), 9);
    // Third raw value of seed 0: 1649316166 / M * 5 -> 3.
    EXPECT_EQ(SharedRandom::Instance().GetRandomInt(0, 5), 3);
}

TEST(SharedRandomTest, FloatsScaleTheNarrowedSample) {
    SharedRandom::Instance().SetSeed(1);
    // First value: 534011718 / M = 0.24867, times the span of 4 is 0.9947, plus -1.5 is -0.5053.
    const float expected[] = {-0.5053256750106812f, -1.0570241212844849f, 0.3680427074432373f, 1.586416482925415f, 1.1300756931304932f};
    for (float e : expected) EXPECT_FLOAT_EQ(SharedRandom::Instance().GetRandomFloat(-1.5f, 2.5f), e);
}

TEST(SharedRandomTest, ReseedingRestartsTheSequence) {
    SharedRandom& random = SharedRandom::Instance();
    random.SetSeed(12);
    std::vector<std::int32_t> first;
    for (int i = 0; i < 8; ++i) first.push_back(random.GetRandomInt(0, 1000));
    // Another seed and one draw change both the table and the position in it, so the second run
    // matches only if seeding rebuilds the whole state.
    random.SetSeed(13);
    random.GetRandomInt(0, 1000);
    random.SetSeed(12);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(random.GetRandomInt(0, 1000), first[static_cast<std::size_t>(i)]);
}

}  // namespace
