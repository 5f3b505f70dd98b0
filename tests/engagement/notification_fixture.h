/*
 * Ground shared by the reminder tests: it switches the global development flag off for the length
 * of a test, writes reminder JSON into a temporary asset folder and builds the objects under test
 * on request. The constructor registers neither service nor configuration, so each test decides in
 * which order service, configuration and level function appear. Focus then drives the engine by
 * single frames, and bridge traffic is read back through the raw `bridge` pointer.
 */
#pragma once
// A notification service over a recording bridge in the registry, and the scene's reminder
// configuration read from a reminder file of the test's own, with the player's level set by hand.
#include "FakeNotificationBridge.h"

#include "engagement/notifications/LocalNotificationService.h"
#include "engagement/notifications/NotificationConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/system/AtomicFile.h"
#include "engine/system/BuildInfo.h"
#include "foundation/services/ServiceManager.h"
#include "support/TemporaryFolder.h"
#include "util/BuildSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class NotificationTest : public ::testing::Test {
protected:
    static constexpr const char* kTwoReminders = R"({"notifications": [
        {"delayInSeconds": 86400, "message": "Level [CURRENT_LEVEL] waits", "fallbackmessage": "A level waits",
         "title": "", "subtitle": "Daily", "metadata": "{\"context\":\"day1\"}", "category": "day1"},
        {"delayInSeconds": 7200, "message": "On to [NEXT_LEVEL]", "fallbackmessage": "On to the next",
         "title": "Come back", "subtitle": "", "metadata": "{}", "category": "later"}]})";

    NotificationTest() {
        _wasDevelopment = engine::IsDevelopmentBuild();
        engine::SetDevelopmentBuild(false);
    }
    ~NotificationTest() override {
        engine::SetDevelopmentBuild(_wasDevelopment);
        // The source is static and can hold a lambda that refers to a test's own parameter, so it
        // must not stay set once the test is over.
        Vantorel::LocalNotificationService::SetApiLevelSource(nullptr);
        // Settings read while this test's asset folder was the engine's go with it.
        util::ReloadBuildSettings();
    }

    // The registered service; the bridge stays readable through `bridge`.
    Vantorel::LocalNotificationService& AddService() {
        auto fake = std::make_unique<FakeNotificationBridge>();
        // Taken before the move below, which hands ownership to the service. The pointer is null
        // until this method has run and is good only while that service lives.
        bridge = fake.get();
        return *Vantorel::ServiceManager::GetInstance(true)->AddService(
            std::make_unique<Vantorel::LocalNotificationService>(std::vector<std::string>{}, "Tumbleroo", "Reminders",
                                                                 "Daily reminders", std::move(fake)));
    }
    NotificationConfig& AddConfig(std::int32_t allowed, std::int32_t requiredLevel,
                                  const std::string& reminders = kTwoReminders) {
        engine::WriteTextFileAtomic(_assets / "Reminders.json", reminders);
        engine::Object& object = engine.CreateObject("NotificationConfig");
        // Inactive until the three fields are set, because the component reads its file on
        // activation: tests look at Notifications() straight after this method, without running a
        // frame.
        object.SetActive(false);
        auto& config = object.AddComponent<NotificationConfig>();
        config._noteData = "Reminders.json";
        config._allowedScheduleTimes = allowed;
        config._requiredLevel = requiredLevel;
        object.SetActive(true);
        return config;
    }
    void SetLevel(NotificationConfig& config) {
        // Reads the fixture's `level` at each call, so a later assignment counts without
        // registering again.
        config.RegisterDynamicRequiredLevelCallback([this] { return level; });
    }
    static Vantorel::LocalNotificationService* Service() {
        return Vantorel::GetService<Vantorel::LocalNotificationService>();
    }
    // One frame with the application's focus changed first.
    void Focus(bool hasFocus) {
        engine.QueueFocusChange(hasFocus);
        engine.RunFrame(1.0f / 60.0f);
    }

    // Must stay above `engine`: members are initialised in declaration order and the engine's
    // asset root comes from this path. The folder also outlives the engine on destruction.
    test::TemporaryFolder _assets;
    engine::Engine engine{{.assetRoot = _assets.Path().string()}};
    engine::MemoryLogSink log;
    FakeNotificationBridge* bridge = nullptr;
    std::int32_t level = 1;

private:
    bool _wasDevelopment = false;
};
