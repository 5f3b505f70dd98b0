/*
 * Checks how a player is put into test groups and how that choice is kept. Constructing the
 * service draws a group for each of its tests that has groups and no stored assignment, and writes
 * it to the player's record, which is saved as JSON under one key. An ordinary assignment is
 * final: SetGroupForTest refuses a second one, while SetTestGroup overrides it and Reset clears
 * the whole record. The group questions a service answers are limited to its own tests, but its
 * lists of active tests come from the record.
 */
#include "PlayerFixture.h"
#include "data/abtest/ABTestDataStore.h"
#include "data/abtest/ABTestService.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <set>

namespace data_test {
namespace {

using ::testing::AnyOf;
using ::testing::ElementsAre;
using Vantorel::ABTest;
using Vantorel::ABTestDataStore;
using Vantorel::ABTestService;

class ABTestTest : public PlayerFixture {
protected:
    // Looked up anew on every call, because Restart destroys the player and its record with it. A
    // kept reference would dangle.
    ABTestDataStore& Record() { return *CurrentPlayer().Get<ABTestDataStore>(); }
};

TEST_F(ABTestTest, AssignmentIsDrawnOnceAndKeptAcrossRestarts) {
    CurrentPlayer();
    const ABTestService first({ABTest("T", {"A", "B"})});
    const std::string group = Record().GetGroupForTest("T");
    EXPECT_THAT(group, AnyOf("A", "B"));
    // The draw is random, so the expected text is built from the group that was actually stored.
    EXPECT_EQ(log.Count("Setting group " + group + " for test T"), 1);
    const auto saved = nlohmann::json::parse(store.GetString("__ABTestDataStore__"));
    EXPECT_EQ(saved, nlohmann::json({{"T", group}}));

    Restart();
    // Clears the line of the first draw, so that the later check covers the second service alone.
    log.Clear();
    // A later run with other groups keeps the stored one, even outside them.
    const ABTestService second({ABTest("T", {"C"})});
    EXPECT_EQ(Record().GetGroupForTest("T"), group);
    EXPECT_FALSE(log.Contains("Setting group"));
    EXPECT_FALSE(second.IsGroupForTest("C", "T"));
    EXPECT_TRUE(second.IsGroupForTest(group, "T"));
}

TEST_F(ABTestTest, EveryGroupCanBeDrawn) {
    CurrentPlayer();
    std::set<std::string> drawn;
    // Stops as soon as all three groups have been seen. With even, independent draws, the chance
    // of missing one in 200 runs is about 3 * (2/3)^200, far below anything a test run would meet.
    for (int run = 0; run < 200 && drawn.size() < 3; ++run) {
        // Without the reset, the first group would be kept and every later run would return it.
        Record().Reset();
        const ABTestService service({ABTest("T", {"A", "B", "C"})});
        drawn.insert(Record().GetGroupForTest("T"));
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"A", "B", "C"}));
}

TEST_F(ABTestTest, TestWithoutGroupsIsSkipped) {
    CurrentPlayer();
    // The first test offers nothing to draw from. It must be passed over without stopping the draw
    // for the second.
    const ABTestService service({ABTest("Empty", {}), ABTest("T", {"A"})});
    EXPECT_FALSE(Record().HasGroupForTest("Empty"));
    EXPECT_EQ(Record().GetGroupForTest("T"), "A");
}

TEST_F(ABTestTest, ServiceAnswersOnlyForItsTests) {
    CurrentPlayer();
    Record().SetGroupForTest("Other", "A");
    const ABTestService service({ABTest("T", {"B"})});
    EXPECT_FALSE(service.IsGroupForTest("A", "Other"));
    EXPECT_TRUE(service.IsGroupForTest("B", "T"));
    EXPECT_FALSE(service.IsGroupForTest("", "T"));
    // "Other" is listed because the record holds it, although the service has just refused to
    // answer for it.
    EXPECT_THAT(service.GetActiveTestNames(), ElementsAre("Other", "T"));
    EXPECT_THAT(service.GetActiveTestGroups(), ElementsAre("Other_A", "T_B"));
}

TEST_F(ABTestTest, SecondAssignmentIsRefused) {
    Record().SetGroupForTest("T", "A");
    EXPECT_EQ(store.flushes, 1);
    Record().SetGroupForTest("T", "B");
    EXPECT_EQ(log.Count("failed to set group B for test T as user already has a group assigned for this test."), 1);
    EXPECT_EQ(Record().GetGroupForTest("T"), "A");
    // A refused assignment must not cause a save, so the count stays at the one from the first
    // assignment.
    EXPECT_EQ(store.flushes, 1);
}

TEST_F(ABTestTest, SetTestGroupReplacesOrAddsAndSaves) {
    Record().SetGroupForTest("T", "A");
    ABTestDataStore::SetTestGroup("T", "B");
    EXPECT_EQ(log.Count("Forcing player to group: B for test: T"), 1);
    EXPECT_EQ(store.GetString("__ABTestDataStore__"), R"({"T":"B"})");
    EXPECT_THAT(Record().GetConcatenatedTestDescriptions(), ElementsAre("T_B"));

    ABTestDataStore::SetTestGroup("S", "A");
    // The new test is appended after "T" although "S" sorts before it: the saved text keeps the
    // order of assignment.
    EXPECT_EQ(store.GetString("__ABTestDataStore__"), R"({"T":"B","S":"A"})");

    ABTestDataStore::LogTestGroup();
    EXPECT_EQ(log.Count("Test:T Group:B"), 1);
    EXPECT_EQ(log.Count("Test:S Group:A"), 1);
}

TEST_F(ABTestTest, ResetForgetsAndSaves) {
    Record().SetGroupForTest("T", "A");
    Record().Reset();
    EXPECT_FALSE(Record().HasGroupForTest("T"));
    // The record is saved as an empty object, so a restart would not bring the old group back.
    EXPECT_EQ(store.GetString("__ABTestDataStore__"), "{}");
}

TEST(ABTestClockSeed, CountsTicksFromYearOne) {
    using std::chrono::system_clock;
    // 621355968000000000 ticks lie between 0001-01-01 and 1970-01-01.
    EXPECT_EQ(ABTestService::ClockSeed(system_clock::time_point()), 621355968000000000ULL & 0xFFFFFFFFULL);
    const auto oneSecondLater = system_clock::time_point(std::chrono::seconds(1));
    // A tick is 100 nanoseconds, so one second adds 10,000,000. Keeping the low 32 bits gives
    // 4155867136 at the 1970 epoch and 4165867136 a second later.
    EXPECT_EQ(ABTestService::ClockSeed(oneSecondLater), (621355968000000000ULL + 10'000'000ULL) & 0xFFFFFFFFULL);
}

}  // namespace
}  // namespace data_test
