// The saved strings of all six records, their round trips through the preference store,
// and damaged saved text.
#include "PlayerFixture.h"
#include "data/permissions/PermissionDatastore.h"
#include "data/Bank.h"
#include "data/JsonDatastore.h"
#include "data/PreferencesDataStore.h"
#include "data/ProgressDataStore.h"
#include "data/abtest/ABTestDataStore.h"

#include <chrono>
#include <functional>
#include <map>
#include <ostream>

namespace data_test {
namespace {

using Vantorel::PermissionDatastore;
using Consent = Vantorel::ePermissionConsent;

// Every record's key with what a first launch saves for it.
const std::map<std::string, std::string> kFirstLaunch = {
    {"pds", R"({"lc":1,"ls":0,"la":0,"cl":0,"ir":false,"hs":0,"ta":0})"},
    {"__PreferencesDS__", R"({"hf":true,"ae":true})"},
    {"__BANK_DS__", "{}"},
    {"__ABTestDataStore__", "{}"},
    {"__PERMISSION_DS__", "{}"},
    {"jds", ""},
};

// A saved state in which every record differs from its first-launch one.
const std::map<std::string, std::string> kSaved = {
    {"pds", R"({"lc":7,"ls":1,"la":2,"cl":3,"ir":true,"hs":4,"ta":5})"},
    {"__PreferencesDS__", R"({"hf":false,"ae":false})"},
    {"__BANK_DS__", R"({"coin":3,"gem":-2})"},
    {"__ABTestDataStore__", R"({"T":"A"})"},
    {"__PERMISSION_DS__", R"({"terms-of-service":"terms-of-service||1||1.0||100"})"},
    {"jds", R"({"numRates":1,"sessionsSinceRate":4})"},
};

std::chrono::system_clock::time_point At1000Seconds() {
    return std::chrono::system_clock::time_point(std::chrono::seconds(1000));
}

class RecordsTest : public PlayerFixture {
protected:
    void Store(const std::map<std::string, std::string>& values) {
        for (const auto& [key, value] : values) store.SetString(key, value);
    }
    std::map<std::string, std::string> SavedStrings() {
        CurrentPlayer().Save();
        std::map<std::string, std::string> saved;
        for (const auto& [key, value] : kFirstLaunch) saved[key] = store.GetString(key);
        return saved;
    }
};

TEST_F(RecordsTest, FirstLaunchSavesEveryRecordUnderItsKey) {
    EXPECT_EQ(SavedStrings(), kFirstLaunch);
    for (const auto& [key, value] : kFirstLaunch) EXPECT_TRUE(store.HasKey(key)) << key;
}

struct SavedStringCase {
    const char* name;
    std::function<void(PlayerImpl&)> change;
    const char* key;
    const char* expected;
    friend void PrintTo(const SavedStringCase& c, std::ostream* os) { *os << c.name; }
};

class RecordSavedString : public RecordsTest, public ::testing::WithParamInterface<SavedStringCase> {};

TEST_P(RecordSavedString, IsExact) {
    ScopedTimeZone utc("UTC0");
    GetParam().change(CurrentPlayer());
    EXPECT_EQ(SavedStrings().at(GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    AllRecords, RecordSavedString,
    ::testing::Values(
        SavedStringCase{"Progress",
                        [](PlayerImpl& p) {
                            auto* progress = p.Get<ProgressDataStore>();
                            progress->SetLevelCounter(5);
                            progress->SetLastScore(-120);
                            progress->OnLevelAttempted();
                            progress->SetCurrentLevelAttempts(2);
                            progress->SetIsReplay(true);
                            progress->SetHighScore(2147483647);
                            progress->SetTotalLevelAttempts(4);
                            progress->SetLastNumberOfResets(9);  // not saved
                            progress->SetIsNewHighScore(true);   // not saved
                        },
                        "pds", R"({"lc":5,"ls":-120,"la":1,"cl":2,"ir":true,"hs":2147483647,"ta":4})"},
        SavedStringCase{"PreferencesAudioOff", [](PlayerImpl& p) { p.Get<PreferencesDataStore>()->ToggleAudio(); },
                        "__PreferencesDS__", R"({"hf":true,"ae":false})"},
        SavedStringCase{"PreferencesHapticsOff",
                        [](PlayerImpl& p) { p.Get<PreferencesDataStore>()->ToggleHapticFeedback(); },
                        "__PreferencesDS__", R"({"hf":false,"ae":true})"},
        SavedStringCase{"BankInOrderHeld",
                        [](PlayerImpl& p) {
                            auto* bank = p.Get<Vantorel::Bank>();
                            bank->Credit("zeta", 5);
                            bank->SetBalance("alpha", -9223372036854775807 - 1);
                            bank->SetBalance("mid", 9223372036854775807);
                        },
                        "__BANK_DS__", R"({"zeta":5,"alpha":-9223372036854775808,"mid":9223372036854775807})"},
        SavedStringCase{"ABTestGroups",
                        [](PlayerImpl& p) {
                            auto* tests = p.Get<Vantorel::ABTestDataStore>();
                            tests->SetGroupForTest("T", "B");
                            tests->SetGroupForTest("S", "A");
                        },
                        "__ABTestDataStore__", R"({"T":"B","S":"A"})"},
        SavedStringCase{"PermissionDecisions",
                        [](PlayerImpl& p) {
                            auto* permissions = p.Get<PermissionDatastore>();
                            permissions->SetClock(&At1000Seconds);
                            permissions->SetConsent(PermissionDatastore::kTargetedAds, Consent::Denied);
                            permissions->SetConsent(PermissionDatastore::kTermsOfService, Consent::Given);
                        },
                        "__PERMISSION_DS__",
                        R"({"targeted-ads":"targeted-ads||2||1.0||1000",)"
                        R"("terms-of-service":"terms-of-service||1||1.0||1000"})"},
        SavedStringCase{"JsonBag",
                        [](PlayerImpl& p) {
                            auto& bag = p.Get<Vantorel::JsonDatastore>()->GetData();
                            bag["sessionsSinceRate"] = 3;
                            bag["numRates"] = 2;
                        },
                        "jds", R"({"numRates":2,"sessionsSinceRate":3})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordsTest, SavedStateRoundTripsExactly) {
    Store(kSaved);
    EXPECT_EQ(SavedStrings(), kSaved);
    Restart();
    EXPECT_EQ(SavedStrings(), kSaved);
    EXPECT_FALSE(log.Contains("[Player | Load]"));

    PlayerImpl& player = CurrentPlayer();
    EXPECT_EQ(player.Get<ProgressDataStore>()->LevelCounter(), 6);  // a replay reads one less
    EXPECT_EQ(player.Get<Vantorel::Bank>()->GetBalance("gem"), -2);
    EXPECT_EQ(player.Get<Vantorel::ABTestDataStore>()->GetGroupForTest("T"), "A");
    EXPECT_EQ(player.Get<PermissionDatastore>()->GetConsent(PermissionDatastore::kTermsOfService),
              Vantorel::ePermissionConsent::Given);
    EXPECT_FALSE(player.Get<PreferencesDataStore>()->AudioEnabled());
    EXPECT_EQ(player.Get<Vantorel::JsonDatastore>()->GetData().at("sessionsSinceRate"), 4);
}

TEST_F(RecordsTest, ValuesAtTheLimitsRoundTrip) {
    const std::map<std::string, std::string> extremes = {
        {"pds", R"({"lc":-2147483648,"ls":2147483647,"la":0,"cl":-1,"ir":false,"hs":-2147483648,"ta":2147483647})"},
        {"__PreferencesDS__", R"({"hf":true,"ae":false})"},
        {"__BANK_DS__", R"({"":0,"ü€":-9223372036854775808,"a\"b":9223372036854775807})"},
        {"__ABTestDataStore__", R"({"":"","t\n":"g\\"})"},
        {"__PERMISSION_DS__", R"({"x":"||0||||0","terms-of-service":"terms-of-service||2||0.9||-2147483648"})"},
        {"jds", R"({"a":{"b":[1,2.5,"c",null,true]},"d":-1e+300})"},
    };
    Store(extremes);
    Restart();
    EXPECT_EQ(SavedStrings(), extremes);
    EXPECT_FALSE(log.Contains("[Player | Load]"));
}

struct DamagedCase {
    const char* name;
    const char* key;
    std::string text;
    friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedRecord : public RecordsTest, public ::testing::WithParamInterface<DamagedCase> {};

// The damaged record keeps its first-launch state whole, says so once, and the others load.
TEST_P(DamagedRecord, KeepsDefaultsAndTheOthersLoad) {
    Store(kSaved);
    store.SetString(GetParam().key, GetParam().text);
    Restart();

    const std::string line =
        fmt::format("[Player | Load] Record '{}' is not valid; keeping defaults: ", GetParam().key);
    EXPECT_EQ(log.Count(line), 1);
    EXPECT_EQ(log.Count("[Player | Load]"), 1);

    std::map<std::string, std::string> expected = kSaved;
    expected[GetParam().key] = kFirstLaunch.at(GetParam().key);
    EXPECT_EQ(SavedStrings(), expected);
}

std::string Nested(int depth) { return "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}"; }

INSTANTIATE_TEST_SUITE_P(
    AllRecords, DamagedRecord,
    ::testing::Values(
        DamagedCase{"ProgressNotJson", "pds", "lc=5"},
        DamagedCase{"ProgressTruncated", "pds", R"({"lc":5,"ls":)"},
        DamagedCase{"ProgressArray", "pds", "[5]"},
        DamagedCase{"ProgressLevelAsText", "pds", R"({"lc":"5"})"},
        DamagedCase{"ProgressFraction", "pds", R"({"lc":1.9})"},
        DamagedCase{"ProgressWholeDouble", "pds", R"({"lc":2.0})"},
        DamagedCase{"ProgressAboveInt32", "pds", R"({"ls":2147483648})"},
        DamagedCase{"ProgressFarAboveInt32", "pds", R"({"lc":1099511627776})"},
        DamagedCase{"ProgressBelowInt32", "pds", R"({"hs":-2147483649})"},
        DamagedCase{"ProgressNull", "pds", R"({"ta":null})"},
        DamagedCase{"ProgressReplayAsNumber", "pds", R"({"ir":1})"},
        DamagedCase{"ProgressBadMemberLast", "pds", R"({"lc":9,"ls":9,"la":9,"cl":9,"hs":9,"ta":9,"ir":"no"})"},
        DamagedCase{"PreferencesHapticsAsNumber", "__PreferencesDS__", R"({"hf":1})"},
        DamagedCase{"PreferencesAudioAsText", "__PreferencesDS__", R"({"hf":false,"ae":"false"})"},
        DamagedCase{"PreferencesNotObject", "__PreferencesDS__", "false"},
        DamagedCase{"BankFraction", "__BANK_DS__", R"({"coin":1.5})"},
        DamagedCase{"BankText", "__BANK_DS__", R"({"coin":"5"})"},
        DamagedCase{"BankAboveInt64", "__BANK_DS__", R"({"coin":9223372036854775808})"},
        DamagedCase{"BankBadMemberLast", "__BANK_DS__", R"({"coin":3,"gem":true})"},
        DamagedCase{"BankNested", "__BANK_DS__", R"({"coin":{"v":3}})"},
        DamagedCase{"ABTestGroupAsNumber", "__ABTestDataStore__", R"({"T":1})"},
        DamagedCase{"ABTestBadMemberLast", "__ABTestDataStore__", R"({"T":"B","U":null})"},
        DamagedCase{"ABTestNotObject", "__ABTestDataStore__", R"(["T","A"])"},
        DamagedCase{"PermissionAsNumber", "__PERMISSION_DS__", R"({"terms-of-service":1})"},
        DamagedCase{"PermissionBadMemberLast", "__PERMISSION_DS__",
                    R"({"targeted-ads":"targeted-ads||1||1.0||5","terms-of-service":{}})"},
        DamagedCase{"PermissionNotJson", "__PERMISSION_DS__", "terms-of-service||1||1.0||5"},
        DamagedCase{"JsonBagTruncated", "jds", R"({"numRates":)"},
        DamagedCase{"JsonBagTrailingText", "jds", R"({"numRates":1} x)"},
        DamagedCase{"JsonBagTooDeep", "jds", Nested(200)},
        DamagedCase{"InvalidUtf8", "__ABTestDataStore__", "{\"T\":\"\xff\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace data_test
