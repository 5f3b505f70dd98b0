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

// Stands in for the clock, so that a consent's stamp is known in advance: it ends in 1000.
std::chrono::system_clock::time_point At1000Seconds() {
    return std::chrono::system_clock::time_point(std::chrono::seconds(1000));
}

class RecordsTest : public PlayerFixture {
protected:
    // Fills the store only. A player that already exists does not see these texts until Restart()
    // loads them, so call this before the first CurrentPlayer() or follow it with a restart.
    void Store(const std::map<std::string, std::string>& values) {
        for (const auto& [key, value] : values) store.SetString(key, value);
    }
    // Saves the player and reads back the text under each record's key. Comparing the whole map
    // shows a change in one record and also that the other five were left alone. Note that it
    // writes: after this call the store holds what the player holds.
    std::map<std::string, std::string> SavedStrings() {
        CurrentPlayer().Save();
        std::map<std::string, std::string> saved;
        for (const auto& [key, value] : kFirstLaunch) saved[key] = store.GetString(key);
        return saved;
    }
};

TEST_F(RecordsTest, FirstLaunchSavesEveryRecordUnderItsKey) {
    EXPECT_EQ(SavedStrings(), kFirstLaunch);
    // The jds text is expected to be empty, so the comparison alone says little about it; HasKey
    // shows that it was written at all.
    for (const auto& [key, value] : kFirstLaunch) EXPECT_TRUE(store.HasKey(key)) << key;
}

// One change made to a first-launch player, the key of the record it touches and the exact text
// that record must then save.
struct SavedStringCase {
    const char* name;
    std::function<void(PlayerImpl&)> change;
    const char* key;
    const char* expected;
    // GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
    // failure would show the raw bytes of the struct.
    friend void PrintTo(const SavedStringCase& c, std::ostream* os) { *os << c.name; }
};

class RecordSavedString : public RecordsTest, public ::testing::WithParamInterface<SavedStringCase> {};

TEST_P(RecordSavedString, IsExact) {
    // Set before the change runs, because the change may stamp a consent and the expected stamp of
    // 1000 is the one for UTC. It stays in force until the test ends.
    ScopedTimeZone utc("UTC0");
    GetParam().change(CurrentPlayer());
    EXPECT_EQ(SavedStrings().at(GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    AllRecords, RecordSavedString,
    ::testing::Values(
        SavedStringCase{"Progress",
                        [](PlayerImpl& p) {
                            // The setters are called on a fresh record, so a member of the
                            // expected text comes either from a line here or from its default. The
                            // level is saved as 5 even though the replay flag is on, and a
                            // negative last score is kept as it is.
                            auto* progress = p.Get<ProgressDataStore>();
                            progress->SetLevelCounter(5);
                            progress->SetLastScore(-120);
                            // Counts one attempt, which gives the "la" of 1 in the expected text.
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
                            // Crediting a currency the bank does not hold yet starts from zero, so
                            // this leaves 5. The names are deliberately out of alphabetical order:
                            // the text follows the order in which they were added.
                            bank->Credit("zeta", 5);
                            // The lowest int64 is written as a subtraction because
                            // 9223372036854775808 does not fit a signed 64-bit literal, so its
                            // negation cannot be written directly.
                            bank->SetBalance("alpha", -9223372036854775807 - 1);
                            bank->SetBalance("mid", 9223372036854775807);
                        },
                        "__BANK_DS__", R"({"zeta":5,"alpha":-9223372036854775808,"mid":9223372036854775807})"},
        SavedStringCase{"ABTestGroups",
                        [](PlayerImpl& p) {
                            auto* tests = p.Get<Vantorel::ABTestDataStore>();
                            // T is set before S and is saved before it; sorting the groups would
                            // change the text.
                            tests->SetGroupForTest("T", "B");
                            tests->SetGroupForTest("S", "A");
                        },
                        "__ABTestDataStore__", R"({"T":"B","S":"A"})"},
        SavedStringCase{"PermissionDecisions",
                        [](PlayerImpl& p) {
                            auto* permissions = p.Get<PermissionDatastore>();
                            // The clock has to be replaced before the first SetConsent, which
                            // takes the time for its stamp. In the saved text Denied becomes 2 and
                            // Given becomes 1, and the last field is the clock's 1000 seconds.
                            permissions->SetClock(&At1000Seconds);
                            permissions->SetConsent(PermissionDatastore::kTargetedAds, Consent::Denied);
                            permissions->SetConsent(PermissionDatastore::kTermsOfService, Consent::Given);
                        },
                        "__PERMISSION_DS__",
                        R"({"targeted-ads":"targeted-ads||2||1.0||1000",)"
                        R"("terms-of-service":"terms-of-service||1||1.0||1000"})"},
        SavedStringCase{"JsonBag",
                        [](PlayerImpl& p) {
                            // GetData() returns the live tree by reference, so these writes need
                            // no further call to reach the saved text. The first write turns the
                            // empty bag into an object.
                            auto& bag = p.Get<Vantorel::JsonDatastore>()->GetData();
                            bag["sessionsSinceRate"] = 3;
                            bag["numRates"] = 2;
                        },
                        "jds", R"({"sessionsSinceRate":3,"numRates":2})"}),  // in the order written
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordsTest, SavedStateRoundTripsExactly) {
    // No player exists yet, so the first SavedStrings() call creates one that loads these texts.
    Store(kSaved);
    EXPECT_EQ(SavedStrings(), kSaved);
    // The first comparison covers loading the prepared texts and writing them out. After the
    // restart the player loads what it wrote itself, so a second pass must change nothing either.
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
    // Read with at(), which throws on a missing member, where operator[] would add one and alter
    // the bag.
    EXPECT_EQ(player.Get<Vantorel::JsonDatastore>()->GetData().at("sessionsSinceRate"), 4);
}

TEST_F(RecordsTest, ValuesAtTheLimitsRoundTrip) {
    // Covers numbers at both ends of their ranges, empty names and values, names with quotes,
    // backslashes, a line break and non-ASCII letters, a permission entry with empty fields, and a
    // nested tree. The texts are compared character by character, so the escapes and the form of a
    // double such as -1e+300 have to come back unchanged too.
    const std::map<std::string, std::string> extremes = {
        {"pds", R"({"lc":2147483647,"ls":2147483647,"la":0,"cl":2147483647,"ir":true,"hs":0,"ta":2147483647})"},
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
    // Limits are valid values. No record may treat them as damage, so no copy is set aside and
    // nothing is logged.
    EXPECT_TRUE(store.keptCopies.empty());
}

// Builds an object whose member "a" holds arrays nested to the given depth: Nested(2) is
// {"a":[[]]}.
std::string Nested(int depth) { return "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}"; }

// A saved text a record can make nothing of: that record keeps its first-launch state whole,
// the text is kept aside, one line says so, and the other records load.
struct InvalidCase {
    const char* name;
    const char* key;
    // A std::string and not a pointer, because some texts are put together at run time and the
    // case has to own them.
    std::string text;
    friend void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.name; }
};

class InvalidRecord : public RecordsTest, public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidRecord, KeepsDefaultsKeepsACopyAndTheOthersLoad) {
    Store(kSaved);
    // Replaces one good text with the damaged one, so the other five records still have saved
    // values that must survive the load.
    store.SetString(GetParam().key, GetParam().text);
    Restart();

    const std::string line =
        fmt::format("[Player | Load] Record '{}' is not valid; keeping defaults: ", GetParam().key);
    // The first count looks for the exact line of this record, the second for a load line of any
    // record. Together they show that the damaged record reported once and the others not at all.
    EXPECT_EQ(log.Count(line), 1);
    EXPECT_EQ(log.Count("[Player | Load]"), 1);
    EXPECT_EQ(log.Count("the saved text is kept in copy of " + std::string(GetParam().key)), 1);
    // The whole map is compared: one copy, under this key, with the text exactly as it was stored,
    // however long.
    EXPECT_EQ(store.keptCopies, (std::map<std::string, std::string>{{GetParam().key, GetParam().text}}));

    std::map<std::string, std::string> expected = kSaved;
    // Nothing of the damaged text may be used, so this record is expected in its first-launch
    // state while the rest stay as in kSaved.
    expected[GetParam().key] = kFirstLaunch.at(GetParam().key);
    EXPECT_EQ(SavedStrings(), expected);
}

// Some of these texts are valid JSON of the wrong shape: an array or a bare false where an object
// belongs. The large one is a proper object with a usable "lc", yet its text member alone is 2 <<
// 20, or 2097152, characters long, and the record is refused as a whole. With 100000 characters,
// as in the repair cases further down, only the member is lost.
INSTANTIATE_TEST_SUITE_P(
    AllRecords, InvalidRecord,
    ::testing::Values(InvalidCase{"ProgressNotJson", "pds", "lc=5"}, InvalidCase{"ProgressArray", "pds", "[5]"},
                      InvalidCase{"ProgressLargerThanAnyRecord", "pds",
                                  R"({"lc":5,"ls":")" + std::string(2 << 20, 'x') + R"("})"},
                      InvalidCase{"PreferencesNotObject", "__PreferencesDS__", "false"},
                      InvalidCase{"ABTestNotObject", "__ABTestDataStore__", R"(["T","A"])"},
                      InvalidCase{"PermissionNotJson", "__PERMISSION_DS__", "terms-of-service||1||1.0||5"},
                      InvalidCase{"JsonBagNotJson", "jds", "numRates=2"}),
    [](const auto& info) { return std::string(info.param.name); });

// A saved text with bad members: each keeps its default (or its nearest valid value), the
// members around it load, one line names the record and the member, the text is kept aside,
// and once saved the repaired record loads without a word.
struct RepairCase {
    const char* name;
    const char* key;
    std::string text;
    // When a text has more than one bad member, this is one that the line must mention;
    // "ProgressNaN" has two and looks for "hs".
    const char* member;    // named in the line (none for text after the object)
    // A whole number outside the range goes to the nearest valid value: 2147483648 becomes
    // 2147483647, a level of -2147483648 becomes 1 and a high score below zero becomes 0. A value
    // of the wrong type gives the default instead, and that includes 2.0, which is a double even
    // though it is whole.
    const char* repaired;  // what the record saves afterwards
    friend void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.name; }
};

class RepairedRecord : public RecordsTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(RepairedRecord, KeepsTheGoodMembersAndNamesTheBadOne) {
    Store(kSaved);
    store.SetString(GetParam().key, GetParam().text);
    Restart();

    // Stops the test here if the line is absent, since back() below needs at least one entry.
    ASSERT_EQ(log.Count("[Player | Load]"), 1);
    const std::string line = log.Entries().back().line;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(line.rfind(fmt::format("[Player | Load] Record '{}' repaired: ", GetParam().key), 0), 0u) << line;
    // An empty name marks a case where the fault lies after the object and there is no member to
    // look for.
    if (*GetParam().member) {
        EXPECT_NE(line.find(fmt::format("\"{}\"", GetParam().member)), std::string::npos) << line;
    }
    // A repair also keeps the original text, because saving the record overwrites it with the
    // repaired one.
    EXPECT_EQ(store.keptCopies, (std::map<std::string, std::string>{{GetParam().key, GetParam().text}}));

    std::map<std::string, std::string> expected = kSaved;
    expected[GetParam().key] = GetParam().repaired;
    // This comparison also saves, which puts the repaired text into the store for the second
    // restart below.
    EXPECT_EQ(SavedStrings(), expected);

    // Clears the first load's line so that the last check sees only the second load. The restart
    // has to come after the save above; otherwise it would read the damaged text again.
    log.Clear();
    Restart();
    EXPECT_EQ(SavedStrings(), expected);
    EXPECT_FALSE(log.Contains("[Player | Load]"));
}

// The progress text of a first launch, expected wherever the bad member is the only one or nothing
// else in the text differs from a default.
constexpr const char* kFreshProgress = R"({"lc":1,"ls":0,"la":0,"cl":0,"ir":false,"hs":0,"ta":0})";

// A text that breaks off keeps the members completed before the break. A number at the very end is
// dropped, since the 34 in "la":34 could be the start of a longer one. A replay flag on level 1 is
// cleared, because the replay would read as level 0. Records with free names differ in what a bad
// entry leaves: the bank and the test groups drop it, while a permission stays under its name with
// the empty decision "||0||||0".
INSTANTIATE_TEST_SUITE_P(
    AllRecords, RepairedRecord,
    ::testing::Values(
        RepairCase{"ProgressReplayAsNumber", "pds", R"({"lc":12,"ir":1})", "ir",
                   R"({"lc":12,"ls":0,"la":0,"cl":0,"ir":false,"hs":0,"ta":0})"},
        RepairCase{"ProgressBadMemberLast", "pds", R"({"lc":9,"ls":9,"la":9,"cl":9,"hs":9,"ta":9,"ir":"no"})", "ir",
                   R"({"lc":9,"ls":9,"la":9,"cl":9,"ir":false,"hs":9,"ta":9})"},
        RepairCase{"ProgressLevelAsText", "pds", R"({"lc":"5","la":4})", "lc",
                   R"({"lc":1,"ls":0,"la":4,"cl":0,"ir":false,"hs":0,"ta":0})"},
        RepairCase{"ProgressFraction", "pds", R"({"lc":1.9})", "lc", kFreshProgress},
        RepairCase{"ProgressWholeDouble", "pds", R"({"lc":2.0})", "lc", kFreshProgress},
        RepairCase{"ProgressNull", "pds", R"({"ta":null})", "ta", kFreshProgress},
        RepairCase{"ProgressAboveInt32", "pds", R"({"ls":2147483648})", "ls",
                   R"({"lc":1,"ls":2147483647,"la":0,"cl":0,"ir":false,"hs":0,"ta":0})"},
        // Past 64 bits the parser only has a double: like any fraction, it keeps the default.
        RepairCase{"ProgressBeyond64Bits", "pds", R"({"lc":99999999999999999999})", "lc", kFreshProgress},
        RepairCase{"ProgressCutBy32Bits", "pds", R"({"lc":99999999999,"la":3})", "lc",
                   R"({"lc":2147483647,"ls":0,"la":3,"cl":0,"ir":false,"hs":0,"ta":0})"},
        RepairCase{"ProgressNegativeLevel", "pds", R"({"lc":-2147483648,"ls":5})", "lc",
                   R"({"lc":1,"ls":5,"la":0,"cl":0,"ir":false,"hs":0,"ta":0})"},
        RepairCase{"ProgressNegativeScore", "pds", R"({"lc":4,"hs":-2147483649})", "hs",
                   R"({"lc":4,"ls":0,"la":0,"cl":0,"ir":false,"hs":0,"ta":0})"},
        RepairCase{"ProgressReplayOfNoLevel", "pds", R"({"lc":1,"ir":true})", "ir", kFreshProgress},
        RepairCase{"ProgressTruncated", "pds", R"({"lc":5,"ls":)", "ls",
                   R"({"lc":5,"ls":0,"la":0,"cl":0,"ir":false,"hs":0,"ta":0})"},
        RepairCase{"ProgressCutInANumber", "pds", R"({"lc":12,"la":34)", "la",
                   R"({"lc":12,"ls":0,"la":0,"cl":0,"ir":false,"hs":0,"ta":0})"},
        RepairCase{"ProgressNumberOverflow", "pds", R"({"lc":12,"ls":1e400,"la":3})", "ls",
                   R"({"lc":12,"ls":0,"la":3,"cl":0,"ir":false,"hs":0,"ta":0})"},
        RepairCase{"ProgressNaN", "pds", R"({"lc":12,"hs":NaN,"ta":-Infinity})", "hs",
                   R"({"lc":12,"ls":0,"la":0,"cl":0,"ir":false,"hs":0,"ta":0})"},
        RepairCase{"ProgressHugeTextMember", "pds", R"({"lc":6,"ls":")" + std::string(100000, 'x') + R"("})", "ls",
                   R"({"lc":6,"ls":0,"la":0,"cl":0,"ir":false,"hs":0,"ta":0})"},
        RepairCase{"ProgressObjectWhereANumberBelongs", "pds", R"({"lc":{"lc":12},"ls":7})", "lc",
                   R"({"lc":1,"ls":7,"la":0,"cl":0,"ir":false,"hs":0,"ta":0})"},
        RepairCase{"PreferencesHapticsAsNumber", "__PreferencesDS__", R"({"hf":1,"ae":false})", "hf",
                   R"({"hf":true,"ae":false})"},
        RepairCase{"PreferencesAudioAsText", "__PreferencesDS__", R"({"hf":false,"ae":"false"})", "ae",
                   R"({"hf":false,"ae":true})"},
        RepairCase{"BankFraction", "__BANK_DS__", R"({"coin":1.5,"gem":2})", "coin", R"({"gem":2})"},
        RepairCase{"BankText", "__BANK_DS__", R"({"coin":"5"})", "coin", "{}"},
        RepairCase{"BankAboveInt64", "__BANK_DS__", R"({"coin":9223372036854775808})", "coin",
                   R"({"coin":9223372036854775807})"},
        RepairCase{"BankBadMemberLast", "__BANK_DS__", R"({"coin":3,"gem":true})", "gem", R"({"coin":3})"},
        RepairCase{"BankNested", "__BANK_DS__", R"({"coin":{"v":3}})", "coin", "{}"},
        RepairCase{"ABTestGroupAsNumber", "__ABTestDataStore__", R"({"T":1})", "T", "{}"},
        RepairCase{"ABTestBadMemberLast", "__ABTestDataStore__", R"({"T":"B","U":null})", "U", R"({"T":"B"})"},
        RepairCase{"ABTestInvalidUtf8", "__ABTestDataStore__", "{\"T\":\"\xff\",\"S\":\"A\"}", "T", R"({"S":"A"})"},
        RepairCase{"PermissionAsNumber", "__PERMISSION_DS__", R"({"terms-of-service":1})", "terms-of-service",
                   R"({"terms-of-service":"||0||||0"})"},
        RepairCase{"PermissionBadMemberLast", "__PERMISSION_DS__",
                   R"({"targeted-ads":"targeted-ads||1||1.0||5","terms-of-service":{}})", "terms-of-service",
                   R"({"targeted-ads":"targeted-ads||1||1.0||5","terms-of-service":"||0||||0"})"},
        RepairCase{"JsonBagTruncated", "jds", R"({"sessionsSinceRate":4,"numRates":)", "numRates",
                   R"({"sessionsSinceRate":4})"},
        RepairCase{"JsonBagTrailingText", "jds", R"({"numRates":1} x)", "", R"({"numRates":1})"},
        RepairCase{"JsonBagTooDeep", "jds", Nested(200), "a", "{}"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace data_test
