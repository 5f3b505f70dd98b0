// Saving the player reuses its buffers: the text writer gives nlohmann's own compact text, and
// a save after the first one allocates nothing.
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
#include <random>
#include <string>
#include <vector>

namespace data_test {
namespace {

using Vantorel::RecordJson::Dump;
using Vantorel::RecordJson::TextWriter;
using Json = nlohmann::ordered_json;

// Texts that exercise the escaping: controls, quotes, multi-byte UTF-8 and broken UTF-8
// (a stray continuation, a cut sequence, an encoded surrogate, an overlong form).
const std::vector<std::string> kTexts = {
    "",
    "plain",
    "quote \" backslash \\ slash /",
    "\n\r\t\b\f \x01\x1f\x7f",
    "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9A\x97",
    "\xFF",
    "cut \xC3",
    "\xE6\x97",
    "\xED\xA0\x80 surrogate",
    "\xC0\xAF overlong",
    "mid \x80 stray \xF0\x9F end",
    std::string("nul\0inside", 10),
};

std::string Written(const Json& value) {
    std::string out = "kept:";  // the writer appends
    TextWriter& writer = Vantorel::RecordJson::Writer();
    writer.Begin(out);
    writer.Value(value);
    return out.substr(5);
}

TEST(RecordTextWriter, WritesWhatDumpWritesForAnyValue) {
    Json texts = Json::array();
    for (const std::string& text : kTexts) texts.push_back(text);
    Json keyed = Json::object();
    for (const std::string& text : kTexts) keyed[text] = text;
    const std::vector<Json> values = {
        Json(),
        Json::object(),
        Json::array(),
        Json(true),
        Json(std::int64_t{0}),
        Json(std::numeric_limits<std::int64_t>::min()),
        Json(std::numeric_limits<std::uint64_t>::max()),
        Json(0.1),
        Json(1.0),
        Json(-0.0),
        Json(1e300),
        Json(-2.5e-7),
        Json(std::numeric_limits<double>::quiet_NaN()),
        Json(std::numeric_limits<double>::infinity()),
        texts,
        keyed,
        Json::parse(R"({"b":{"c":[1,2.75,{"d":null}],"e":"f"},"a":[[],{}],"rate":{"shown":3,"last":1700000000}})"),
    };
    for (const Json& value : values) EXPECT_EQ(Written(value), Dump(value)) << Dump(value);
}

TEST(RecordTextWriter, WritesFlatMembersAsDumpWritesTheirObject) {
    std::mt19937 random(7);
    std::vector<std::string> texts = kTexts;
    // Random bytes find what a hand-made table misses in the UTF-8 checks.
    for (int i = 0; i < 300; ++i) {
        std::string text(random() % 12, '\0');
        for (char& c : text) c = static_cast<char>(random());
        texts.push_back(text);
    }
    Json object = Json::object();
    std::string out;
    TextWriter& writer = Vantorel::RecordJson::Writer();
    writer.Begin(out);
    writer.BeginObject();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string key = std::to_string(i) + texts[i];
        writer.Key(key);
        if (i % 2) {
            writer.String(texts[i]);
            object[key] = texts[i];
        } else {
            const auto number = static_cast<std::int64_t>(random()) * (i % 4 ? 1 : -1) * 1000003;
            writer.Integer(number);
            object[key] = number;
        }
    }
    writer.EndObject();
    EXPECT_EQ(out, Dump(object));

    out.clear();
    writer.Begin(out);
    writer.BeginObject();
    writer.EndObject();
    EXPECT_EQ(out, "{}");
}

std::chrono::system_clock::time_point FixedNow() { return std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)); }

using SaveAllocationTest = PlayerFixture;

// The texts the records wrote before they wrote into a kept buffer: a tree, then Dump.
std::map<std::string, std::string> EarlierTexts(const PlayerImpl& player) {
    std::map<std::string, std::string> texts;
    const Vantorel::Bank& bank = *player.Get<Vantorel::Bank>();
    Json currencies = Json::object();
    for (const char* id : {"coins", "g\xC3\xA9ms \"x\"", "\xFF"}) currencies[id] = bank.GetBalance(id);
    texts["__BANK_DS__"] = Dump(currencies);
    const ProgressDataStore& progress = *player.Get<ProgressDataStore>();
    texts["pds"] = fmt::format(R"({{"lc":{},"ls":{},"la":{},"cl":{},"ir":{},"hs":{},"ta":{}}})",
                               progress.LevelCounter(), progress.LastScore(), progress.LevelAttempts(),
                               progress.CurrentLevelAttempts(), progress.IsReplay(), progress.HighScore(),
                               progress.TotalLevelAttempts());
    const Vantorel::ABTestDataStore& tests = *player.Get<Vantorel::ABTestDataStore>();
    Json groups = Json::object();
    for (const std::string& name : tests.GetTestNames()) groups[name] = tests.GetGroupForTest(name);
    texts["__ABTestDataStore__"] = Dump(groups);
    Json decisions = Json::object();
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
    tests->SetGroupForTest("difficulty", "b\\hard");
    tests->SetGroupForTest("tutorial\n", "\xE6\x97\xA5");
    auto* permissions = player.Get<Vantorel::PermissionDatastore>();
    permissions->SetClock(&FixedNow);
    {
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
    progress->SetLastScore(1234);
    progress->SetHighScore(1234);
    progress->SetTotalLevelAttempts(77);
    bank->Credit("coins", 5);
    std::size_t allocations = 0;
    {
        test::AllocationScope scope;
        player.Save();
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0u);
    for (const auto& [key, text] : EarlierTexts(player)) EXPECT_EQ(store.GetString(key), text) << key;
    EXPECT_EQ(store.flushes, flushes + 1);
}

}  // namespace
}  // namespace data_test
