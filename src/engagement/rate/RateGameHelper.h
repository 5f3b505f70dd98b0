#pragma once
// Decides when the rate-the-game prompt is due: level reached, play sessions, levels won in
// this launch and a cool-down in launches, with thresholds tightening per prompt shown.
#include "engine/core/Component.h"
#include "engine/core/Templates.h"

#include <cstdint>
#include <string>
#include <vector>

class RateGameHelper final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    void TrackLevelComplete(std::int32_t levelNum);
    bool CanShowRateUs() const;
    void ShowRateUs();
    void GetRateUsInfo();

    // Configuration (scene data).
    engine::TemplateRef _popupTemplate;
    engine::Handle<engine::Object> _popupParent;
    std::string _iOSReviewUrl;
    std::string _androidReviewUrl;
    std::vector<std::int32_t> _minLevelReached{1};
    std::int32_t _minSessions = 0;
    std::int32_t _minLevelsThisSession = 0;
    std::vector<std::int32_t> _minSessionsBetweenPopups{0};

protected:
    void OnFirstTick() override;

private:
    std::int32_t _levelsThisSession = 0;
    std::int32_t _sessionsSinceLastSeenPopup = 0;
    std::int32_t _currentLevel = 0;
    std::int32_t _currentSession = 0;
    std::int32_t _numTimesShownRateUs = 0;
    bool _reportedNoPopup = false;
};
