/*
 * Gives notification tests a bridge whose surroundings they control. SetUp points the engine at a
 * temporary folder before a test creates its bridge, and TearDown puts the earlier folder back, so
 * the store file read through StorePath belongs to the running test alone.
 */
#pragma once
// A fresh data folder per test, a fixed clock the test moves by hand, and a log capture.
#include "engine/core/Log.h"
#include "engine/system/AtomicFile.h"
#include "engine/system/DataFolder.h"
#include "platform/notifications/LocalNotificationBridge.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

class NotificationBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(_folder.Path().empty());
        _previousFolder = engine::DataFolder();
        ASSERT_TRUE(engine::SetDataFolder(_folder.Path()));
        platform::ClearRecordedBridgeCalls();
    }
    void TearDown() override {
        engine::SetDataFolder(_previousFolder);
        platform::ClearRecordedBridgeCalls();
    }

    std::unique_ptr<platform::BridgeObject> Bridge() {
        // Leaves the session bus out, so these bridges work from the store file alone.
        return platform::CreateLocalNotificationBridge({.now = [this] { return _now; }, .useBus = false});
    }
    static void Post(platform::BridgeObject& bridge, std::int32_t delay, const std::string& message,
                     const std::string& subtitle, const std::string& title, const std::string& metadata) {
        bridge.Call("createLocalNotification", {std::int32_t{-1}, delay, message, subtitle, title, metadata});
    }
    std::filesystem::path StorePath() const { return _folder / "notifications.json"; }
    nlohmann::json StoredJson() const {
        const auto text = engine::ReadTextFile(StorePath());
        // A missing file gives a null value. Malformed text gives a discarded one, because the
        // false argument turns parse exceptions off.
        return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    }

    test::TemporaryFolder _folder;
    std::filesystem::path _previousFolder;
    std::int64_t _now = 1'700'000'000;
    engine::MemoryLogSink _log;
};
