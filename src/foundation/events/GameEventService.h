#pragma once
// The game's event hub: one observer list per game event. Components subscribe here
// instead of holding each other; events without data are raised with CallbackData::Empty.
#include "foundation/observer/Callback.h"
#include "foundation/observer/FloatCallbackData.h"
#include "foundation/observer/IntCallbackData.h"
#include "foundation/services/Service.h"

class GameEventService final : public Vantorel::Service {
public:
    template <class T = Vantorel::Patterns::Observer::CallbackData>
    using Event = Vantorel::Patterns::Observer::Callback<T>;

    Event<> OnReset;
    Event<> OnStartGameDebug;
    Event<> OnStartGame;
    Event<> OnRetry;
    Event<> OnContinueToNextLevel;
    Event<> OnBackToMenu;
    Event<> OnInGameReplay;
    Event<> OnReplay;
    Event<> OnGameLostDebug;
    Event<> OnGameLost;
    Event<> OnGameWonDebug;
    Event<> OnGameWon;
    Event<IntCallbackData> OnScoreUpdated;
    Event<FloatCallbackData> OnProgressUpdated;
    Event<IntCallbackData> OnPerfectMultiplierUpdated;
    Event<> OnMotorStarted;
    Event<> OnLevelCreated;
    Event<> OnPerfectStage1Triggered;
    Event<> OnPerfectStage2Triggered;
    Event<> OnPerfectStage3Triggered;
    Event<> OnPerfectReset;
    Event<> OnShowGdprSettings;
    Event<> OnShowRateGamePopup;
    Event<> OnRateGamePopupShown;
    Event<> OnRequestBannerAd;
    Event<> OnTotalPlaysIncreased;
};
