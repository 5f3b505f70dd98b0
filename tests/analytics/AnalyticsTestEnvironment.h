#pragma once
// One analytics test's world: its own data folder, in-memory preferences, an engine with the
// service registry and the local data file, the player, a controllable UTC clock and fake
// back ends (or real ones, installed by the test).
#include "FakeBackends.h"
#include "analytics/AnalyticsClock.h"
#include "analytics/standard/StandardAnalytics.h"
#include "data/Player.h"
#include "data/PlayerImpl.h"
#include "data/local/LocalDataService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/system/DataFolder.h"
#include "engine/system/MemoryPreferenceStore.h"
#include "engine/system/PreferenceStore.h"
#include "foundation/services/ServiceManager.h"
#include "support/TemporaryFolder.h"
#include "util/BuildSettings.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace analytics_test {

// The UTC second the tests' clock reads; they move it by hand.
inline std::int64_t& FakeUtcSeconds() {
    static std::int64_t seconds = 1'700'000'000;
    return seconds;
}
inline std::chrono::system_clock::time_point FakeNow() {
    return std::chrono::system_clock::time_point(std::chrono::seconds(FakeUtcSeconds()));
}

class AnalyticsTestEnvironment {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit AnalyticsTestEnvironment(bool fakeBackends = true) {
        _previousFolder = engine::DataFolder();
        engine::SetDataFolder(folder.Path());
        engine::InstallPreferenceStore(&store);
        Vantorel::Player::DestroyCurrentPlayer();
        Vantorel::StandardAnalytics::ResetForTests();
        FakeUtcSeconds() = 1'700'000'000;
        Vantorel::AnalyticsClock::SetSource(&FakeNow);
        if (fakeBackends) InstallFakeBackends(calls);
        engine = std::make_unique<engine::Engine>();
        Vantorel::ServiceManager::GetInstance(true)->AddService(std::make_unique<Vantorel::LocalDataService>(true));
        PlayerImpl::CurrentPlayer();
    }
    ~AnalyticsTestEnvironment() {
        engine.reset();
        Vantorel::AnalyticsBackends::Install(nullptr, nullptr, nullptr);
        Vantorel::StandardAnalytics::ResetForTests();
        Vantorel::AnalyticsClock::SetSource(nullptr);
        Vantorel::Player::DestroyCurrentPlayer();
        engine::InstallPreferenceStore(nullptr);
        util::ClearBuildSettingOverrides();
        engine::SetDataFolder(_previousFolder);
    }

    Vantorel::ServiceManager& Registry() { return *Vantorel::ServiceManager::GetInstance(true); }
    Vantorel::LocalDataService& LocalData() { return *Vantorel::GetService<Vantorel::LocalDataService>(); }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine->RunFrame(kFrame);
    }
    // Runs frames until `done` holds or `seconds` of real time pass; whether it held.
    bool RunUntil(const std::function<bool()>& done, double seconds = 5.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine->RunFrame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    test::TemporaryFolder folder;
    engine::MemoryPreferenceStore store;
    engine::MemoryLogSink log;
    BackendCalls calls;
    std::unique_ptr<engine::Engine> engine;

private:
    std::filesystem::path _previousFolder;
};

}  // namespace analytics_test
