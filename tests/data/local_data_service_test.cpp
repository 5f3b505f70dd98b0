/*
 * Checks how the local data service keeps its JSON map in step with a real file in a temporary
 * folder. The fixture points the engine's data folder at that directory before each test body, so
 * services are built inside the bodies. Values go in through SetData or the live map from GetData,
 * and reach the file on SaveData, ForceSave or a move to the background. Results are judged from
 * the raw file text, from a second service reading the same file, and from the log lines caught by
 * the fixture's sink.
 */
#include "data/local/LocalDataService.h"

#include "engine/core/Log.h"
#include "engine/system/AtomicFile.h"
#include "engine/system/DataFolder.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using Vantorel::LocalDataService;

class LocalDataServiceTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test goes on to use another
    // data folder.
    void SetUp() override { ASSERT_TRUE(engine::SetDataFolder(_folder.Path())); }
    std::filesystem::path File() const { return _folder / "Local.ds"; }
    // The marker is not valid JSON, so a missing file cannot be mistaken for an empty one or for
    // "{}".
    std::string FileText() const { return engine::ReadTextFile(File()).value_or("<absent>"); }

    test::TemporaryFolder _folder;
    engine::MemoryLogSink _log;
};

TEST_F(LocalDataServiceTest, SavedValuesReadBackWithTheSameKindsAndOrder) {
    {
        LocalDataService service(true);
        service.SetData("__trackedFirstLaunch", true);
        service.SetData("__firstLaunchTime", 1700000000);
        service.SetData("__samplingRate", 37);
        // 2^40 does not fit in 32 bits, so after the reload GetInt must refuse it while GetInt64
        // returns it.
        service.SetData("big", int64_t{1} << 40);
        service.SetData("wholeDouble", 1.0);
        service.SetData("double", 0.1);
        service.SetData("text", "quote \" backslash \\ newline \n unicode 日本");
        service.SetData("__sessionInfo", Json{{"sessions", 2}, {"seconds", 75}, {"empty", Json::object()}});
        service.SetData("nothing", nullptr);
        service.SetData("__samplingRate", 38);  // replaces in place
        ASSERT_TRUE(service.SaveData());
    }
    // The ".0" has to survive in the text, because a plain 1 would come back as an integer.
    EXPECT_NE(FileText().find("\"wholeDouble\":1.0"), std::string::npos) << FileText();

    LocalDataService reloaded(true);
    ASSERT_TRUE(reloaded.IsLoaded());
    std::vector<std::string> keys;
    for (const auto& item : reloaded.GetData().items()) keys.push_back(item.key());
    // Setting __samplingRate twice leaves one key, still third, holding 38.
    EXPECT_EQ(keys, (std::vector<std::string>{"__trackedFirstLaunch", "__firstLaunchTime", "__samplingRate", "big",
                                              "wholeDouble", "double", "text", "__sessionInfo", "nothing"}));
    EXPECT_EQ(reloaded.GetBool("__trackedFirstLaunch"), true);
    EXPECT_EQ(reloaded.GetInt("__firstLaunchTime"), 1700000000);
    EXPECT_EQ(reloaded.GetInt("__samplingRate"), 38);
    EXPECT_EQ(reloaded.GetInt("big"), std::nullopt);
    EXPECT_EQ(reloaded.GetInt64("big"), int64_t{1} << 40);
    EXPECT_TRUE(reloaded.GetData()["wholeDouble"].is_number_float());
    EXPECT_EQ(reloaded.GetDouble("double"), 0.1);
    EXPECT_EQ(reloaded.GetString("text"), "quote \" backslash \\ newline \n unicode 日本");
    ASSERT_NE(reloaded.GetMap("__sessionInfo"), nullptr);
    EXPECT_EQ(*reloaded.GetMap("__sessionInfo"), (Json{{"sessions", 2}, {"seconds", 75}, {"empty", Json::object()}}));
    EXPECT_TRUE(reloaded.GetData()["nothing"].is_null());
    EXPECT_EQ(_log.Entries().size(), 0u);
}

TEST_F(LocalDataServiceTest, LiveMapWritesAreSaved) {
    LocalDataService service(true);
    // Indexing creates both levels and bypasses SetData, so the save must pick up changes that
    // SetData never saw.
    service.GetData()["__sessionInfo"]["sessions"] = 4;
    ASSERT_TRUE(service.SaveData());
    EXPECT_EQ(FileText(), R"({"__sessionInfo":{"sessions":4}})");
    EXPECT_FALSE(std::filesystem::exists(_folder / "Local.ds.tmp"));
}

TEST_F(LocalDataServiceTest, ListenersRunBeforeTheWrite) {
    LocalDataService service(true);
    std::vector<std::string> seenFileText;
    // The first save shows the listener no file, then writes the count 1 it sets. ForceSave shows
    // it that 1, then writes 2. A write made before the listeners ran would leave the file one
    // count behind.
    service.OnWillSaveData().Add(Vantorel::Patterns::Observer::Callback<>::Delegate(
        [&](Vantorel::Patterns::Observer::CallbackData* data) {
            EXPECT_EQ(data, nullptr);
            seenFileText.push_back(FileText());
            service.SetData("savedCount", static_cast<int>(seenFileText.size()));
        }));
    ASSERT_TRUE(service.SaveData());
    ASSERT_TRUE(service.ForceSave());
    EXPECT_EQ(seenFileText, (std::vector<std::string>{"<absent>", R"({"savedCount":1})"}));
    EXPECT_EQ(FileText(), R"({"savedCount":2})");
}

TEST_F(LocalDataServiceTest, GoingToTheBackgroundWritesEvenWhenNothingChanged) {
    for (const bool autoSave : {true, false}) {
        LocalDataService service(autoSave);
        service.SetData("__samplingRate", 5);
        ASSERT_TRUE(service.SaveData());
        // With the file gone and the map unchanged since the save, a write that skipped unchanged
        // data would leave "<absent>".
        std::filesystem::remove(File());
        service.OnApplicationDidEnterBackground();
        EXPECT_EQ(FileText(), R"({"__samplingRate":5})") << "autoSaveOnAppSuspend " << autoSave;
    }
}

TEST_F(LocalDataServiceTest, SaveReplacesACorruptFileAndKeepsLaterChanges) {
    ASSERT_TRUE(engine::WriteTextFileAtomic(File(), "{ corrupt"));
    LocalDataService service(true);
    ASSERT_FALSE(service.IsLoaded());
    service.SetData("__trackedFirstLaunch", true);
    ASSERT_TRUE(service.SaveData());
    EXPECT_TRUE(service.IsLoaded());
    EXPECT_EQ(FileText(), R"({"__trackedFirstLaunch":true})");

    // The saved map is the file now: reading again must not drop what came after the save.
    service.SetData("__firstLaunchTime", 1700000000);
    EXPECT_EQ(service.GetInt("__firstLaunchTime"), 1700000000);
    // The single entry covers the failed load, the save and the later read together.
    EXPECT_EQ(_log.Count("Local.ds"), 1);
}

TEST_F(LocalDataServiceTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    LocalDataService service(true);
    service.SetData("a", 1);
    ASSERT_TRUE(service.SaveData());
    std::filesystem::create_directory(_folder / "Local.ds.tmp");  // blocks the temporary
    service.SetData("a", 2);
    EXPECT_FALSE(service.SaveData());
    EXPECT_EQ(_log.Count("[LocalDataService | SaveData] Could not save"), 1);
    // The file keeps 1 while the map keeps 2: a failed save does not roll back memory.
    EXPECT_EQ(FileText(), R"({"a":1})");
    EXPECT_EQ(service.GetInt("a"), 2);
}

TEST_F(LocalDataServiceTest, ArraysAreNeverWritten) {
    LocalDataService service(true);
    service.SetData("kept", 1);
    // One array inside the object refuses the whole value, and the log names the top-level key.
    EXPECT_FALSE(service.SetData("refused", Json{{"list", Json::array({1, 2})}}));
    EXPECT_FALSE(service.GetData().contains("refused"));
    EXPECT_EQ(_log.Count("\"refused\""), 1);

    // Written straight into the live map: dropped from the file, which stays loadable.
    service.GetData()["nested"] = Json{{"ok", 1}, {"list", Json::array()}};
    ASSERT_TRUE(service.SaveData());
    // On a save the log gives the dotted path instead, and only the array is dropped, so "ok" is
    // still written.
    EXPECT_EQ(_log.Count("\"nested.list\""), 1);
    EXPECT_EQ(FileText(), R"({"kept":1,"nested":{"ok":1}})");
    EXPECT_TRUE(service.GetData()["nested"].contains("list"));  // the live map is the caller's
}

TEST_F(LocalDataServiceTest, InvalidUtf8InAValueDoesNotStopTheSave) {
    LocalDataService service(true);
    service.SetData("name", std::string("bad \xC3\x28 byte"));
    service.SetData("after", 1);
    ASSERT_TRUE(service.SaveData());
    LocalDataService reloaded(true);
    ASSERT_TRUE(reloaded.IsLoaded());
    // 0xC3 opens a two-byte sequence, but 0x28 is "(" and cannot continue it. The stray byte
    // becomes U+FFFD, written EF BF BD, and the bracket is kept.
    EXPECT_EQ(reloaded.GetString("name"), "bad \xEF\xBF\xBD( byte");
    EXPECT_EQ(reloaded.GetInt("after"), 1);
}

}  // namespace
