/*
 * Builds the surroundings an ad pacing test needs and takes them down again. The constructor
 * replaces process-wide state (preference store, player, build settings, ad wiring) and the
 * destructor restores or clears it, so tests do not leak into each other. A test typically sets
 * attempts and consent, calls Launch, runs frames, and then reads the fake provider's calls, the
 * picked ids, the tracker's reports or the log. Frame time and the pacing clock are separate:
 * running frames drives timed routines, while only a test moves the manager's own clock.
 */
#pragma once
// A headless launch for the ad pacing: in-memory preferences, a fresh player, the event hub
// registered, build settings holding test ad unit ids, and an ad network wired to a fake
// adapter. The pacing component reads a clock the test moves.
#include "FakeAdProvider.h"

#include "ads/pacing/AdManager.h"
#include "ads/pacing/AdServiceWiring.h"
#include "ads/service/AdService.h"
#include "data/permissions/ConsentDecisions.h"
#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/system/BuildInfo.h"
#include "engine/system/MemoryPreferenceStore.h"
#include "engine/system/PreferenceStore.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "support/TemporaryFolder.h"
#include "util/BuildSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class ClockedAdManager final : public AdManager {
public:
    // Stands still until a test changes it, so a time-out can be checked to the second: 29 seconds
    // later is one addition, with no frames run.
    Clock::time_point now{std::chrono::seconds(1'800'000'000)};

protected:
    Clock::time_point Now() const override { return now; }
};

class AdManagerFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    AdManagerFixture() : _developmentBuild(engine::IsDevelopmentBuild()) {
        // The store comes before the player is dropped, and the settings file before the engine
        // that points at its folder; the reload then discards values read from an earlier root.
        engine::InstallPreferenceStore(&store);
        Vantorel::Player::DestroyCurrentPlayer();
        WriteBuildSettings();
        engine::EngineConfig config;
        config.assetRoot = _assets.Path().string();
        engine = std::make_unique<engine::Engine>(config);
        util::ReloadBuildSettings();
        // The previous wiring is kept for the destructor, because the fake one captures this
        // fixture and must not outlive it.
        _previousWiring = SetAdServiceWiring(FakeWiring());
    }
    ~AdManagerFixture() override {
        SetAdServiceWiring(std::move(_previousWiring));
        // Reset by hand while the temporary folder, log, tracker and store still exist; they are
        // members and go only after this body ends.
        engine.reset();
        util::ReloadBuildSettings();
        // Tests switch the build kind freely; the value saved at construction undoes that.
        engine::SetDevelopmentBuild(_developmentBuild);
        Vantorel::Player::DestroyCurrentPlayer();
        engine::InstallPreferenceStore(nullptr);
    }

    AdServiceWiring FakeWiring() {
        AdServiceWiring wiring;
        wiring.createProvider = [this](const AdUnitIds& ids) -> std::unique_ptr<Vantorel::AdProvider> {
            // Recording the ids here shows both which set was chosen and, by the list's size, how
            // many times a service was started.
            pickedIds.push_back(ids);
            auto fake = std::make_unique<FakeAdProvider>("fake");
            // A plain pointer kept before ownership moves to the caller. It stays null until the
            // factory has run, so a test uses it only after consent and Launch.
            provider = fake.get();
            return fake;
        };
        wiring.findTracker = [this]() -> Vantorel::AdActivityTracker* { return &tracker; };
        return wiring;
    }

    // The game scene's pacing component, configured before it is created.
    ClockedAdManager& Launch(std::int32_t minLevels = 5, std::int32_t minLevelsForBanner = 2) {
        engine::Object& object = engine->CreateObject("AdManager");
        // While the object is inactive the component does not start, which leaves time to set its
        // thresholds; activating it then starts it with them.
        object.SetActive(false);
        auto& manager = object.AddComponent<ClockedAdManager>();
        manager._minLevelsPlayed = minLevels;
        manager._minLevelsPlayedForBanner = minLevelsForBanner;
        object.SetActive(true);
        return manager;
    }

    GameEventService& RegisterEvents() {
        return *Vantorel::ServiceManager::GetInstance(true)->AddService(std::make_unique<GameEventService>());
    }
    static Vantorel::AdService* Ads() {
        // Null both when there is no registry and when no ad service has been added to it, so a
        // test can ask before anything is launched.
        const auto* registry = Vantorel::ServiceManager::Instance();
        return registry ? registry->GetService<Vantorel::AdService>() : nullptr;
    }
    static void SetAttempts(std::int32_t attempts) {
        PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>()->SetTotalLevelAttempts(attempts);
    }
    static void GiveConsent() { consent::AcceptTermsOfService(); }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine->RunFrame(kFrame);
    }
    // The cast drops any fraction, and one second divided by a rounded 1/60 may come out just
    // under 60; the extra frame keeps the run from ending short.
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds / kFrame) + 1); }

    // Names and values alternate, so an added entry needs both. The first digit tells the sets
    // apart (1 live, 2 staging, 3 backfill, 4 the googlePlay entry) and the last digit the kind (1
    // interstitial, 2 banner, 3 rewarded video), which lets a failed comparison show what was
    // picked instead.
    static constexpr const char* kIds[] = {
        "ads.ios.interstitial.live",         "10000000000000000000000000000001",
        "ads.ios.banner.live",               "10000000000000000000000000000002",
        "ads.ios.rewardedVideo.live",        "10000000000000000000000000000003",
        "ads.ios.interstitial.staging",      "20000000000000000000000000000001",
        "ads.ios.banner.staging",            "20000000000000000000000000000002",
        "ads.ios.rewardedVideo.staging",     "not-an-ad-unit-id",
        "ads.ios.interstitial.backfill",     "30000000000000000000000000000001",
        "ads.ios.banner.backfill",           "30000000000000000000000000000002",
        "ads.ios.rewardedVideo.backfill",    "30000000000000000000000000000003",
        "ads.googlePlay.interstitial.live",  "40000000000000000000000000000001",
    };

    engine::MemoryPreferenceStore store;
    engine::MemoryLogSink log;
    // Shares its name with the namespace. Before "::" the language looks up only namespaces and
    // types, so engine::Object still works inside the fixture.
    std::unique_ptr<engine::Engine> engine;
    RecordingAdTracker tracker;
    std::vector<AdUnitIds> pickedIds;
    FakeAdProvider* provider = nullptr;  // owned by the ad service

private:
    // Writes the pairs of kIds as one flat JSON object. The stream closes on return, so the file
    // is complete before the constructor makes the engine.
    void WriteBuildSettings() {
        std::filesystem::create_directories(_assets / "config");
        std::ofstream file(_assets / "config" / "build.json");
        file << "{";
        for (std::size_t i = 0; i < std::size(kIds); i += 2)
            file << (i ? ", " : "") << '"' << kIds[i] << "\": \"" << kIds[i + 1] << '"';
        file << "}";
    }

    bool _developmentBuild;
    AdServiceWiring _previousWiring;
    test::TemporaryFolder _assets;
};
