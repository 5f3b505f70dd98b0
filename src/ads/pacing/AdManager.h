#pragma once
// The game's ad pacing: whether an interstitial is due (enough levels played in total and
// since the last ad, and enough time since it), told of every played level and seen ad.
// One live instance, reached through GetInstance(); none before a scene has made one.
#include "engine/core/Component.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace engine {
class ComponentRegistry;
}

class AdManager : public engine::Component {
public:
    using Clock = std::chrono::system_clock;

    static AdManager* GetInstance() { return _instance; }
    static void Register(engine::ComponentRegistry& registry);

    virtual bool ShouldShowAd();
    virtual void DidPlayLevel();
    virtual void DidSeeAd();

    // --- configuration (defaults as the component's)
    std::int32_t _minLevelsPlayed = 5;
    std::int32_t _minLevelsPlayedForBanner = 2;
    std::int32_t _NumLevelsPerinterstitial = 3;
    std::int32_t _interstitialTimeout = 30;  // seconds

protected:
    void OnCreate() override;
    void OnDestroy() override;
    // The UTC clock the time-out is measured on; tests move it.
    virtual Clock::time_point Now() const { return Clock::now(); }

    std::int32_t _playthroughsSinceAd = 0;
    std::optional<Clock::time_point> _lastAdTime;

private:
    static inline AdManager* _instance = nullptr;
};
