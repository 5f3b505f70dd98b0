// Saving the player reuses its buffers: a save after the first one allocates nothing and
// writes the texts the records wrote when each save made its own tree and string.
#include "PlayerFixture.h"
#include "data/Bank.h"
#include "data/JsonDatastore.h"
#include "data/PreferencesDataStore.h"
#include "data/ProgressDataStore.h"
#include "data/RecordJson.h"
#include "data/abtest/ABTestDataStore.h"
#include "data/permissions/PermissionDatastore.h"
#include "support/CountingAllocator.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace data_test {
namespace {

using Vantorel::RecordJson::Dump;
using Json = nlohmann::ordered_json;

// A fixed time for the permission clock, which makes the stamps in the expected decisions
// 1700000000.
std::chrono::system_clock::time_point FixedNow() { return std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)); }

using SaveAllocationTest = PlayerFixture;

// The texts the records wrote before they wrote into a kept buffer: a tree, then Dump.
std::map<std::string, std::string> EarlierTexts(const PlayerImpl& player) {
    std::map<std::string, std::string> texts;
    const Vantorel::Bank& bank = *player.Get<Vantorel::Bank>();
    Json currencies = Json::object();
    // The same order as the test credits them, because the saved text keeps that order. The last
    // name is not valid UTF-8, so the comparison also covers how such a byte is written.
    for (const char* id : {"coins", "g\xC3\xA9ms \"x\"", "\xFF"}) currencies[id] = bank.GetBalance(id);
    texts["__BANK_DS__"] = Dump(currencies);
    const ProgressDataStore& progress = *player.Get<ProgressDataStore>();
    // Doubled braces are fmt's escape for literal ones. LevelCounter() equals the saved "lc" only
    // while the replay flag is off, as it is in this test.
    texts["pds"] = fmt::format(R"({{"lc":{},"ls":{},"la":{},"cl":{},"ir":{},"hs":{},"ta":{}}})",
                               progress.LevelCounter(), progress.LastScore(), progress.LevelAttempts(),
                               progress.CurrentLevelAttempts(), progress.IsReplay(), progress.HighScore(),
                               progress.TotalLevelAttempts());
    const Vantorel::ABTestDataStore& tests = *player.Get<Vantorel::ABTestDataStore>();
    Json groups = Json::object();
    for (const std::string& name : tests.GetTestNames()) groups[name] = tests.GetGroupForTest(name);
    texts["__ABTestDataStore__"] = Dump(groups);
    Json decisions = Json::object();
    // Written out by hand, so these two lines must match the consents the test sets, in value and
    // in order.
    decisions["targeted-ads"] = "targeted-ads||2||1.0||1700000000";
    decisions["terms-of-service"] = "terms-of-service||1||1.0||1700000000";
    texts["__PERMISSION_DS__"] = Dump(decisions);
    const PreferencesDataStore& preferences = *player.Get<PreferencesDataStore>();
    texts["__PreferencesDS__"] =
        fmt::format(R"({{"hf":{},"ae":{}}})", preferences.HapticFeedbackEnabled(), preferences.AudioEnabled());
    texts["jds"] = Dump(player.Get<Vantorel::JsonDatastore>()->GetData());
    return texts;
}

TEST_F(SaveAllocationTest, ASaveAfterTheFirstAllocatesNothingAndWritesTheEarlierTexts) {
    PlayerImpl& player = CurrentPlayer();
    auto* bank = player.Get<Vantorel::Bank>();
    bank->Credit("coins", 250);
    bank->Credit("g\xC3\xA9ms \"x\"", -3);
    bank->Credit("\xFF", std::numeric_limits<std::int64_t>::max());
    auto* tests = player.Get<Vantorel::ABTestDataStore>();
    // The backslash here and the line break and non-ASCII text below have to be escaped or copied
    // without allocating as well.
    tests->SetGroupForTest("difficulty", "b\\hard");
    tests->SetGroupForTest("tutorial\n", "\xE6\x97\xA5");
    auto* permissions = player.Get<Vantorel::PermissionDatastore>();
    permissions->SetClock(&FixedNow);
    {
        // The zone matters only while the two consents are stamped. The block ends it long before
        // allocations are counted.
        ScopedTimeZone utc("UTC0");
        permissions->SetConsent(Vantorel::PermissionDatastore::kTargetedAds, Vantorel::ePermissionConsent::Denied);
        permissions->SetConsent(Vantorel::PermissionDatastore::kTermsOfService, Vantorel::ePermissionConsent::Given);
    }
    player.Get<Vantorel::JsonDatastore>()->GetData() =
        Json::parse(R"({"rate":{"shown":2,"ratio":0.35,"asked":"never"},"seen":[1,2,3],"note":"\u00e9\t"})");
    ProgressDataStore* progress = player.Get<ProgressDataStore>();
    progress->SetLevelCounter(41);
    player.Save();  // the first save sizes the buffers

    const int flushes = store.flushes;

    // What a level changes between its saves: the counters, the scores.
    progress->SetLevelCounter(42);
    // The new values make the progress text longer than the first save's: the last score and the
    // high score go from 0 to 1234 and the total attempts from 0 to 77, which adds 3 + 3 + 1 = 7
    // characters. The buffers must have room for that growth too.
    progress->SetLastScore(1234);
    progress->SetHighScore(1234);
    progress->SetTotalLevelAttempts(77);
    bank->Credit("coins", 5);
    std::size_t allocations = 0;
    {
        // Encloses the save alone. The count is copied out before the scope ends and checked
        // afterwards, so that nothing the test macros allocate is included.
        test::AllocationScope scope;
        player.Save();
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // Called after the counted block because building these trees and strings allocates. It reads
    // the player's current values, so it describes the second save.
    for (const auto& [key, text] : EarlierTexts(player)) EXPECT_EQ(store.GetString(key), text) << key;
    // Exactly one commit since the count was taken: the setters and the credit made none, and the
    // save made one for all records.
    EXPECT_EQ(store.flushes, flushes + 1);
}

}  // namespace
}  // namespace data_test
