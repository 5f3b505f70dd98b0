/*
 * Connects the game's flow events to screens, saved progress and the rating prompt. Start-up is
 * held until base consent is given; only then does InitManager subscribe the handlers, open the
 * menu and fetch the progress store that the handlers use without a null check. From there each
 * event runs its own handler, and the replay flag set by OnReplay decides whether the next win
 * counts as progress.
 */
#include "gameplay/flow/GameManager.h"

#include "consent/GdprManager.h"
#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "engagement/notifications/NotificationConfig.h"
#include "engagement/rate/RateGameDefines.h"
#include "engagement/rate/RateGameHelper.h"
#include "bootstrap/AppFoundation.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "ui/popups/PopupController.h"
#include "ui/screenstack/ScreenManager.h"
#include "util/SaturatingMath.h"

using Vantorel::AppFoundation;
using Vantorel::ScreenManager;

void GameManager::Register(engine::ComponentRegistry& registry) {
    registry.Register<GameManager>("GameManager").Field("_rateGameHelper", &GameManager::_rateGameHelper);
}

void GameManager::OnCreate() {
    // Base initialisation comes before the consent query, while the full Init waits for consent;
    // both are skipped if already complete.
    if (!AppFoundation::BaseInitComplete()) AppFoundation::BaseInit();
    const bool consent = GdprManager::BaseConsentGiven();
    if (consent && !AppFoundation::InitComplete()) AppFoundation::Init();
    if (consent)
        InitManager();
    else
        StartRoutine(WaitForBaseConsent());
}

// Checks consent once per fixed step and ends after running InitManager, so the handlers are
// subscribed a single time.
engine::Routine GameManager::WaitForBaseConsent() {
    for (;;) {
        co_await engine::NextFixedStep{};
        if (GdprManager::BaseConsentGiven()) {
            if (!AppFoundation::InitComplete()) AppFoundation::Init();
            InitManager();
            co_return;
        }
    }
}

void GameManager::InitManager() {
    _eventService = Vantorel::GetService<GameEventService>();
    GameEventService& e = *_eventService;
    _subscriptions += e.OnReset.Subscribe<&GameManager::OnReset>(this);
    _subscriptions += e.OnStartGameDebug.Subscribe<&GameManager::OnStartGameDebug>(this);
    _subscriptions += e.OnStartGame.Subscribe<&GameManager::OnStartGame>(this);
    _subscriptions += e.OnGameWonDebug.Subscribe<&GameManager::OnGameWonDebug>(this);
    _subscriptions += e.OnGameWon.Subscribe<&GameManager::OnGameWon>(this);
    _subscriptions += e.OnGameLostDebug.Subscribe<&GameManager::OnGameLostDebug>(this);
    _subscriptions += e.OnGameLost.Subscribe<&GameManager::OnGameLost>(this);
    _subscriptions += e.OnRetry.Subscribe<&GameManager::OnRetry>(this);
    _subscriptions += e.OnContinueToNextLevel.Subscribe<&GameManager::OnContinueToNextLevel>(this);
    _subscriptions += e.OnBackToMenu.Subscribe<&GameManager::OnBackToMenu>(this);
    _subscriptions += e.OnInGameReplay.Subscribe<&GameManager::OnInGameReplay>(this);
    _subscriptions += e.OnReplay.Subscribe<&GameManager::OnReplay>(this);
    _subscriptions += e.OnShowRateGamePopup.Subscribe<&GameManager::OnShowRateGamePopup>(this);
    ScreenManager::Instance().ReplaceAll("MenuScreen");
    _progressStore = PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>();
    Vantorel::PopupController::GetInstance().SetVeilColor({0, 0, 0, 0.75f});
}

// Ends the subscriptions bound to this object, so no event calls a destroyed manager.
void GameManager::OnDestroy() { _subscriptions.Clear(); }

void GameManager::OnReset(CallbackData*) { ScreenManager::Instance().ReplaceAll("MenuScreen"); }

// Changes the screen itself and, unlike OnStartGame, leaves the current level's attempt count
// alone.
void GameManager::OnStartGameDebug(CallbackData*) {
    ScreenManager::Instance().ReplaceAll("GameScreen");
    _progressStore->OnLevelAttempted();
}

void GameManager::OnStartGame(CallbackData*) {
    _progressStore->OnLevelAttempted();
    _progressStore->SetCurrentLevelAttempts(util::SaturatingAdd(_progressStore->CurrentLevelAttempts(), 1));
}

// Advances the level counter without looking at the replay flag.
void GameManager::OnGameWonDebug(CallbackData*) {
    TrackLevelAccount();
    ScreenManager::Instance().ReplaceAll("WinScreen");
    _progressStore->IncreaseLevelCounter();
}

void GameManager::OnGameWon(CallbackData*) {
    TrackLevelAccount();
    // Cleared first, so a replayed win or a missing helper leaves the popup disallowed.
    RateGameDefines::kCanShowRateGamePopup = false;
    if (!_progressStore->IsReplay()) {
        _progressStore->IncreaseLevelCounter();
        NotificationConfig::ScheduleNotifications(NotificationConfig::OnLevelComplete);
        if (RateGameHelper* rate = _rateGameHelper.Get()) {
            // The counter has already gone up here, so the helper receives the new value, and it
            // is told of the win before being asked whether to prompt.
            rate->TrackLevelComplete(_progressStore->LevelCounter());
            RateGameDefines::kCanShowRateGamePopup = rate->CanShowRateUs();
        }
    }
    // Reset last because the branch above reads it; the next win then counts unless OnReplay sets
    // it again.
    _progressStore->SetIsReplay(false);
}

void GameManager::OnGameLostDebug(CallbackData*) { ScreenManager::Instance().ReplaceAll("LoseScreen"); }
void GameManager::OnGameLost(CallbackData*) {}
// The lose screen raises OnStartGame as it leaves after a retry, and that counts the attempt.
void GameManager::OnRetry(CallbackData*) {}
void GameManager::OnContinueToNextLevel(CallbackData*) {}
void GameManager::OnBackToMenu(CallbackData*) {}
// Restarting in the middle of a level is tracked as a fail.
void GameManager::OnInGameReplay(CallbackData*) { TrackLevelFail(); }
void GameManager::OnReplay(CallbackData*) { _progressStore->SetIsReplay(true); }

void GameManager::OnShowRateGamePopup(CallbackData*) {
    // Without a helper no prompt is requested, but the routine below still reports that the step
    // is done.
    if (RateGameHelper* rate = _rateGameHelper.Get()) rate->ShowRateUs();
    StartRoutine(ReportRateGameHelperDone());
}

// Waits 2.0 first, giving a popup time to appear, then checks every 0.5 until none is open. A
// popup closed at 3.2 is noticed at about 3.5; if none appeared, the event goes out after the
// first wait.
engine::Routine GameManager::ReportRateGameHelperDone() {
    co_await engine::Delay{2.0f};
    while (Vantorel::PopupController::GetInstance().GetCurrentPopup()) co_await engine::Delay{0.5f};
    if (_eventService) _eventService->OnRateGamePopupShown.Call(nullptr);
}
