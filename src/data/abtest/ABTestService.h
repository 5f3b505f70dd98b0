#pragma once
// Assigns the current player a random group for every defined test it has none for, once,
// and answers group queries. Registered only in runs that define a test.
#include "data/abtest/ABTest.h"
#include "foundation/services/Service.h"

#include <chrono>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace Vantorel {

class ABTestService final : public Service {
public:
    explicit ABTestService(std::vector<ABTest> validTests);

    std::vector<std::string> GetActiveTestGroups() const;
    std::vector<std::string> GetActiveTestNames() const;
    // False for a test this service does not define.
    bool IsGroupForTest(std::string_view groupID, std::string_view testID) const;

    // The low 32 bits of `now` in 100 ns ticks since 0001-01-01 00:00 UTC.
    static std::uint32_t ClockSeed(std::chrono::system_clock::time_point now);

private:
    std::vector<ABTest> _validTests;
    std::mt19937 _seededRandom;
};

}  // namespace Vantorel
