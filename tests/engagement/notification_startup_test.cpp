// The reminders as the game starts them: the full start-up in the init scene, the game scene's
// configuration with the shipped reminder file, a won level, a suspension.
#include "../gameplay/GameTestEnvironment.h"

#include "analytics/sessions/PlaySessionTrackingService.h"
#include "bootstrap/AppFoundation.h"
#include "consent/GdprManager.h"
#include "engagement/notifications/LocalNotificationService.h"
#include "engagement/notifications/NotificationConfig.h"
#include "engine/core/AssetRoot.h"
#include "engine/system/AtomicFile.h"
#include "engine/system/BuildInfo.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/flow/GameManager.h"
#include "platform/bridge/BridgeObject.h"
#include "util/BuildSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace {

using Vantorel::GetService;
using Vantorel::LocalNotificationService;

// No desktop notification service whatever the machine has: the file alone.
class WithoutSessionBus {
public:
    WithoutSessionBus() {
        // Copied into a string at once, because the setenv below may invalidate the pointer that
        // getenv returned.
        if (const char* value = std::getenv("DBUS_SESSION_BUS_ADDRESS")) _previous = value;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tumbleroo-test-bus", 1);
    }
    ~WithoutSessionBus() {
        if (_previous)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", _previous->c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

private:
    // Empty when the variable was not set, which is different from being set to empty text; the
    // destructor needs the distinction to choose between setenv and unsetenv.
    std::optional<std::string> _previous;
};

// Works on the whole game environment without a fake bridge. What was sent is read from the
// platform's record of bridge calls, which is shared by the process and therefore cleared for each
// test.
class NotificationStartupTest : public ::testing::Test {
protected:
    NotificationStartupTest() {
        _wasDevelopment = engine::IsDevelopmentBuild();
        engine::SetDevelopmentBuild(false);
        // The members are built before this body runs, so calls recorded while `env` was set up
        // are dropped too.
        platform::ClearRecordedBridgeCalls();
    }
    ~NotificationStartupTest() override {
        engine::SetDevelopmentBuild(_wasDevelopment);
        // The settings were read from this test's asset folder, which goes with it.
        util::ClearBuildSettingOverrides();
        util::ReloadBuildSettings();
    }

    // Stands in for the game scene: copies the shipped reminder file into the test's asset folder
    // and activates a configuration that reads it. The texts and the count of three expected
    // further down come from that shipped file and have to change along with it.
    void CreateConfiguration() {
        // A device from API level 23 on gets the message with its level numbers.
        util::SetBuildSetting("android.desktopApiLevel", "29");
        const std::filesystem::path root = env.engine->AssetRoot();
        std::filesystem::create_directories(root / "config");
        std::filesystem::copy_file(std::filesystem::path(engine::DefaultAssetRoot()) / "config" / "Reminders.json",
                                   root / "config" / "Reminders.json");
        engine::Object& object = env.engine->CreateObject("NotificationConfig");
        // Kept inactive until all fields are set, since activation is when the component uses
        // them.
        object.SetActive(false);
        auto& config = object.AddComponent<NotificationConfig>();
        config.androidTitle = "Tumbleroo";
        config._noteData = "config/Reminders.json";
        // Suspending is not among the allowed moments, so a suspension posts the list as the last
        // successful pass left it.
        config._allowedScheduleTimes = NotificationConfig::OnAppStart | NotificationConfig::OnLevelComplete;
        // The player starts at level 1, so the pass at start is refused and the first won level is
        // the first to be accepted.
        config._requiredLevel = 2;
        object.SetActive(true);
    }
    // Returns copies in the order of the calls, so they stay valid when the record is cleared
    // afterwards.
    std::vector<platform::BridgeCall> Posted() const {
        std::vector<platform::BridgeCall> posted;
        for (const auto& call : platform::RecordedBridgeCalls())
            if (call.method == "createLocalNotification") posted.push_back(call);
        return posted;
    }

    // Must stay above `env`: the variable has to be changed before the environment is built, and
    // it is put back after the environment is gone.
    WithoutSessionBus _noBus;
    GameTestEnvironment env;
    bool _wasDevelopment = false;
};

TEST_F(NotificationStartupTest, AStartWithTheTermsAcceptedSchedulesFromTheGameSceneOnceALevelIsWon) {
    // A reminder from the last run came due while the game was closed.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    // Written before start-up, so that the reminder is already there when the service comes up. It
    // was due 60 seconds ago. Doubled braces are how fmt writes a literal brace; the single {}
    // takes the time.
    engine::WriteTextFileAtomic(engine::DataFolder() / "notifications.json",
                                fmt::format(R"({{"channels": [], "pending": [{{"id": -1, "due": {}, "message": "m",
                                    "subtitle": "", "title": "t", "metadata": "{{\"context\":\"reminder_day1\"}}"}}]}})",
                                            now - 60));
    GdprManager::AcceptTermsOfService();
    // The init scene: both stages before the game scene exists.
    Vantorel::AppFoundation::BaseInit();
    Vantorel::AppFoundation::Init();
    // Accepted terms and both stages are not enough: without a configuration there is no service
    // yet.
    EXPECT_EQ(GetService<LocalNotificationService>(), nullptr);

    CreateConfiguration();
    // No Init call lies between the configuration and this lookup, so activating the configuration
    // is what brings the service up here.
    auto* service = GetService<LocalNotificationService>();
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(service->NotesToSchedule().empty()) << "level 1 is below the required level";
    // Start-up registers both placeholders itself; at level 1 they give 1 and 2.
    EXPECT_EQ(service->ApplyDynamicStrings("[CURRENT_LEVEL]/[NEXT_LEVEL]"), "1/2");

    // The first poll reports the reminder the player "tapped" while the game was closed.
    env.RunFrames(1);
    auto* tracker = GetService<Vantorel::PlaySessionTrackingService>();
    ASSERT_NE(tracker, nullptr);
    // The tap travels from the service to the session tracker, which takes the "context" value out
    // of the notification's metadata.
    EXPECT_NE(tracker->SessionStats().find("Notification Context: reminder_day1"), std::string::npos);

    engine::Object& flow = env.engine->CreateObject("GameManager");
    flow.AddComponent<GameManager>();
    // One frame with the GameManager in place before the win is raised.
    env.RunFrames(1);
    // The win takes the player from level 1 to 2, which meets the required level, and the
    // level-complete moment is in the mask, so the pass goes through.
    GetService<GameEventService>()->OnGameWon.Call(nullptr);
    ASSERT_EQ(service->NotesToSchedule().size(), 3u) << "the won level made it level 2";

    platform::ClearRecordedBridgeCalls();
    env.engine->QueueFocusChange(false);
    env.RunFrames(1);
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 3u);
    // Delays are posted in plain seconds because the fixture turned the development build off. The
    // bodies carry level 2, and 3 for the next one; the first title is the configuration's
    // androidTitle, the second the reminder's own.
    EXPECT_EQ(std::get<std::int32_t>(posted[0].args[1]), 86400);
    EXPECT_EQ(std::get<std::string>(posted[0].args[2]), "Level 2 is waiting for a fresh coat of paint!");
    EXPECT_EQ(std::get<std::string>(posted[0].args[4]), "Tumbleroo");
    EXPECT_EQ(std::get<std::string>(posted[1].args[2]), "Burst every ball on level 2 and roll on to level 3.");
    EXPECT_EQ(std::get<std::string>(posted[1].args[4]), "Your car misses you");
}

// The reverse order of the test above: here the configuration exists first and the terms come
// last, so it is Init that creates the service.
TEST_F(NotificationStartupTest, AStartWithoutTheTermsCreatesNoServiceUntilTheyAreAccepted) {
    Vantorel::AppFoundation::BaseInit();
    CreateConfiguration();
    env.RunFrames(1);
    EXPECT_EQ(GetService<LocalNotificationService>(), nullptr);
    // With no service to take the reminders, a pass reports false even for an allowed moment.
    EXPECT_FALSE(NotificationConfig::ScheduleNotifications(NotificationConfig::OnAppStart));

    GdprManager::AcceptTermsOfService();
    Vantorel::AppFoundation::Init();
    ASSERT_NE(GetService<LocalNotificationService>(), nullptr);
    // Init again changes nothing: one service, one channel.
    Vantorel::AppFoundation::Init();
    std::size_t channels = 0;
    // The comparison adds 1 for each matching call. The record is not cleared during this test, so
    // the count covers both Init calls.
    for (const auto& call : platform::RecordedBridgeCalls()) channels += call.method == "createNotificationChannel";
    EXPECT_EQ(channels, 1u);
}

}  // namespace
