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
        ASSERT_FALSE(folder_.Path().empty());
        previousFolder_ = engine::DataFolder();
        ASSERT_TRUE(engine::SetDataFolder(folder_.Path()));
        platform::ClearRecordedBridgeCalls();
    }
    void TearDown() override {
        engine::SetDataFolder(previousFolder_);
        platform::ClearRecordedBridgeCalls();
    }

    std::unique_ptr<platform::BridgeObject> Bridge() {
        return platform::CreateLocalNotificationBridge([this] { return now_; });
    }
    static void Post(platform::BridgeObject& bridge, std::int32_t delay, const std::string& message,
                     const std::string& subtitle, const std::string& title, const std::string& metadata) {
        bridge.Call("createLocalNotification", {std::int32_t{-1}, delay, message, subtitle, title, metadata});
    }
    std::filesystem::path StorePath() const { return folder_ / "notifications.json"; }
    nlohmann::json StoredJson() const {
        const auto text = engine::ReadTextFile(StorePath());
        return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    }

    test::TemporaryFolder folder_;
    std::filesystem::path previousFolder_;
    std::int64_t now_ = 1'700'000'000;
    engine::MemoryLogSink log_;
};
