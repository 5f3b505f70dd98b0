/*
 * Draws a random group for each given test that the current player has none for, and answers which
 * groups the player is in. The draw happens once, in the constructor, so the player must be
 * current before the service is built. Assignments live in the player's record, which the queries
 * look up afresh on each call.
 */
#include "data/abtest/ABTestService.h"

#include "data/Player.h"
#include "data/abtest/ABTestDataStore.h"

#include <algorithm>

namespace Vantorel {
namespace {

// 100 ns ticks from 0001-01-01 to 1970-01-01 (proleptic Gregorian calendar).
constexpr std::int64_t kTicksToUnixEpoch = 621'355'968'000'000'000;

ABTestDataStore* PlayerRecord() {
    Player* player = Player::CurrentPlayer();
    return player ? player->Get<ABTestDataStore>() : nullptr;
}

}  // namespace

std::uint32_t ABTestService::ClockSeed(std::chrono::system_clock::time_point now) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const std::int64_t ticks = std::chrono::duration_cast<Ticks>(now.time_since_epoch()).count() + kTicksToUnixEpoch;
    // Keeps the low 32 bits, the fast-changing part of the tick count; they repeat after 2^32
    // ticks, about 429 seconds.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks));
}

ABTestService::ABTestService(std::vector<ABTest> validTests)
    : _validTests(std::move(validTests)), _seededRandom(ClockSeed(std::chrono::system_clock::now())) {
    ABTestDataStore* record = PlayerRecord();
    if (!record) {
        engine::LogWarning("[ABTestService | ABTestService] No current player; no groups assigned");
        return;
    }
    for (const ABTest& test : _validTests) {
        // A group from an earlier run stays, and no random number is used up for it.
        if (record->HasGroupForTest(test.Id())) continue;
        // Must come before the draw: with no groups, size() - 1 would wrap to the largest size_t.
        if (test.GroupIds().empty()) {
            engine::LogWarning("[ABTestService | ABTestService] Test {} has no groups; none assigned", test.Id());
            continue;
        }
        // Both bounds are inclusive, so three groups draw 0, 1 or 2.
        std::uniform_int_distribution<std::size_t> pick(0, test.GroupIds().size() - 1);
        const std::string& group = test.GroupIds()[pick(_seededRandom)];
        record->SetGroupForTest(test.Id(), group);
        engine::LogInfo("Setting group {0} for test {1}", group, test.Id());
    }
}

std::vector<std::string> ABTestService::GetActiveTestGroups() const {
    const ABTestDataStore* record = PlayerRecord();
    return record ? record->GetConcatenatedTestDescriptions() : std::vector<std::string>();
}

std::vector<std::string> ABTestService::GetActiveTestNames() const {
    const ABTestDataStore* record = PlayerRecord();
    return record ? record->GetTestNames() : std::vector<std::string>();
}

bool ABTestService::IsGroupForTest(std::string_view groupID, std::string_view testID) const {
    const bool defined =
        std::any_of(_validTests.begin(), _validTests.end(), [&](const ABTest& test) { return test.Id() == testID; });
    // A group stored for a test that is not among the valid ones does not count.
    if (!defined) return false;
    const ABTestDataStore* record = PlayerRecord();
    // HasGroupForTest is needed because an unassigned test yields an empty text, which would equal
    // an empty groupID.
    return record && record->HasGroupForTest(testID) && record->GetGroupForTest(testID) == groupID;
}

}  // namespace Vantorel
