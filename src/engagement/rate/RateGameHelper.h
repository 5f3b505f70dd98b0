#pragma once
// Decides when the rate-the-game prompt is due: level reached, play sessions, levels won in
// this launch and a cool-down in launches, with thresholds tightening per prompt shown.
#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "engine/core/Templates.h"
#include "foundation/observer/BoolCallbackData.h"

#include <cstdint>
#include <string>
#include <vector>

class RateGamePopup;

class RateGameHelper final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    void TrackLevelComplete(std::int32_t levelNum);
    bool CanShowRateUs() const;
    void ShowRateUs();
    void GetRateUsInfo();
    // The prompt's answer: true opens the review page.
    void OnRateGamePopupButtonPressed(BoolCallbackData* data);
    // The prompt on screen or waiting for its turn, if any.
    RateGamePopup* ShownPopup() const;

    // Configuration (scene data).
    // Template path under the asset root ("templates/popups/RateGamePopup"). A path, not a
    // checked reference: a missing file must cost the prompt only, not the whole scene.
    std::string _popupTemplate;
    engine::Handle<engine::Object> _popupParent;
    std::string _iOSReviewUrl;
    std::string _androidReviewUrl;  // empty: the build setting "rate.androidReviewUrl"
    std::vector<std::int32_t> _minLevelReached{1};
    std::int32_t _minSessions = 0;
    std::int32_t _minLevelsThisSession = 0;
    std::vector<std::int32_t> _minSessionsBetweenPopups{0};

protected:
    void OnFirstTick() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    std::int32_t _levelsThisSession = 0;
    std::int32_t _sessionsSinceLastSeenPopup = 0;
    std::int32_t _currentLevel = 0;
    std::int32_t _currentSession = 0;
    std::int32_t _numTimesShownRateUs = 0;
    engine::Handle<RateGamePopup> _shownPopup;
    engine::Subscription _popupButtonPressed;
};
