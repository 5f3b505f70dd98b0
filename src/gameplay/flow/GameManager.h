#pragma once
// Starts the game scene and keeps the level flow: makes sure start-up has run, holds the
// game back until base consent, then follows the game events to update the progress record.
#include "engine/core/Component.h"
#include "engine/core/SubscriptionSet.h"
#include "engine/core/Templates.h"
#include "foundation/observer/CallbackData.h"

#include <memory>

class GameEventService;
class ProgressDataStore;
class RateGameHelper;

class GameManager final : public engine::Component {
public:
    using CallbackData = Vantorel::Patterns::Observer::CallbackData;

    static void Register(engine::ComponentRegistry& registry);

    void OnReset(CallbackData*);
    void OnStartGameDebug(CallbackData*);
    void OnStartGame(CallbackData*);
    void OnGameWonDebug(CallbackData*);
    void OnGameWon(CallbackData*);
    void OnGameLostDebug(CallbackData*);
    void OnGameLost(CallbackData*);
    void OnRetry(CallbackData*);
    void OnContinueToNextLevel(CallbackData*);
    void OnBackToMenu(CallbackData*);
    void OnInGameReplay(CallbackData*);
    void OnReplay(CallbackData*);
    void OnShowRateGamePopup(CallbackData*);

    // Level result reports.
    void TrackLevelAccount();
    void TrackLevelFail();

    bool IsRunning() const { return _eventService != nullptr; }

    engine::Handle<RateGameHelper> _rateGameHelper;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Routine WaitForBaseConsent();
    engine::Routine ReportRateGameHelperDone();
    void InitManager();

    GameEventService* _eventService = nullptr;
    ProgressDataStore* _progressStore = nullptr;
    engine::SubscriptionSet _subscriptions;
    // The level reports' maps, kept from level to level (refilled in place, they allocate
    // nothing once warm).
    struct LevelReports;
    struct LevelReportsDelete {
        void operator()(LevelReports* reports) const;
    };
    std::unique_ptr<LevelReports, LevelReportsDelete> _reports;
    LevelReports& Reports();
};
