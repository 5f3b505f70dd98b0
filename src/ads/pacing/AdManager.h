#pragma once
// The game's ad pacing: whether an interstitial is due (enough levels played in total and
// since the last ad, and enough time since it), told of every played level and seen ad.
// Once base consent is given it makes the ad service, shows the banner from the configured
// number of level attempts on and keeps an interstitial preloaded.
// One live instance, reached through GetInstance(); none before a scene has made one.
#include "engine/core/Component.h"
#include "engine/core/SubscriptionSet.h"
#include "foundation/observer/AdCallbackData.h"
#include "foundation/observer/CallbackData.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace engine {
class ComponentRegistry;
}
namespace Vantorel {
class AdService;
}

class AdManager : public engine::Component {
public:
    using Clock = std::chrono::system_clock;
    using CallbackData = Vantorel::Patterns::Observer::CallbackData;

    static AdManager* GetInstance() { return _instance; }
    static void Register(engine::ComponentRegistry& registry);

    virtual bool ShouldShowAd();
    virtual void DidPlayLevel();
    virtual void DidSeeAd();

    // Developer switches of the current player (memory only); each saves the player.
    // Backfill is read when the ad service is made.
    static void EnableMopubBackfill();
    static void DisableMopubBackfill();
    static void EnableMopubMediationTestAds();
    static void DisableMopubMediationTestAds();

    // --- configuration (defaults as the component's)
    std::int32_t _minLevelsPlayed = 5;
    std::int32_t _minLevelsPlayedForBanner = 2;
    std::int32_t _NumLevelsPerinterstitial = 3;
    std::int32_t _interstitialTimeout = 30;  // seconds

protected:
    void OnCreate() override;
    void OnFirstTick() override;
    void OnDestroy() override;
    // The UTC clock the time-out is measured on; tests move it.
    virtual Clock::time_point Now() const { return Clock::now(); }

    std::int32_t _playthroughsSinceAd = 0;
    std::optional<Clock::time_point> _lastAdTime;

private:
    static constexpr float kConsentPollSeconds = 0.5f;
    static constexpr float kBannerWarmUpSeconds = 5.0f;
    static constexpr float kPreloadSeconds = 5.0f;

    static std::int32_t TotalLevelAttempts();
    static void RegisterConsoleCommands();
    static void UnregisterConsoleCommands();
    static Vantorel::AdService* RegisteredAdService();

    // Whether an ad service exists afterwards; tried once.
    bool CreateAdService();
    void StartServingAds();
    bool AddEventListeners();
    void RemoveEventListeners();

    void TryShowBannerAd(CallbackData* data);
    void OnTotalPlaysIncreased(CallbackData* data);
    void OnBannerAvailable(Vantorel::AdCallbackData* data);

    engine::Routine WaitForConsent();
    engine::Routine RetryEventListeners();
    engine::Routine WarmUpBanner();
    engine::Routine PreloadAds();

    bool _eventsAdded = false;
    engine::SubscriptionSet _eventSubscriptions;  // to the event hub, while _eventsAdded
    bool _showingBannerAd = false;
    bool _adServiceInitialised = false;
    engine::RoutineId _adPreloadRoutine = 0;

    static inline AdManager* _instance = nullptr;
};
