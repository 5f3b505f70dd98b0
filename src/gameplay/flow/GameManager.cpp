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

// The thirteen (event, handler) pairs, in subscription order.
template <class Visitor>
void GameManager::ForEachSubscription(Visitor&& visit) {
    GameEventService& e = *_eventService;
    visit(e.OnReset, Delegate::Bind<&GameManager::OnReset>(this));
    visit(e.OnStartGameDebug, Delegate::Bind<&GameManager::OnStartGameDebug>(this));
    visit(e.OnStartGame, Delegate::Bind<&GameManager::OnStartGame>(this));
    visit(e.OnGameWonDebug, Delegate::Bind<&GameManager::OnGameWonDebug>(this));
    visit(e.OnGameWon, Delegate::Bind<&GameManager::OnGameWon>(this));
    visit(e.OnGameLostDebug, Delegate::Bind<&GameManager::OnGameLostDebug>(this));
    visit(e.OnGameLost, Delegate::Bind<&GameManager::OnGameLost>(this));
    visit(e.OnRetry, Delegate::Bind<&GameManager::OnRetry>(this));
    visit(e.OnContinueToNextLevel, Delegate::Bind<&GameManager::OnContinueToNextLevel>(this));
    visit(e.OnBackToMenu, Delegate::Bind<&GameManager::OnBackToMenu>(this));
    visit(e.OnInGameReplay, Delegate::Bind<&GameManager::OnInGameReplay>(this));
    visit(e.OnReplay, Delegate::Bind<&GameManager::OnReplay>(this));
    visit(e.OnShowRateGamePopup, Delegate::Bind<&GameManager::OnShowRateGamePopup>(this));
}

void GameManager::OnCreate() {
    if (!AppFoundation::BaseInitComplete()) AppFoundation::BaseInit();
    const bool consent = GdprManager::BaseConsentGiven();
    if (consent && !AppFoundation::InitComplete()) AppFoundation::Init();
    if (consent)
        InitManager();
    else
        StartRoutine(WaitForBaseConsent());
}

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
    ForEachSubscription([](auto& event, auto delegate) { event.Add(delegate); });
    ScreenManager::Instance().ReplaceAll("MenuScreen");
    _progressStore = PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>();
    Vantorel::PopupController::GetInstance().SetVeilColor({0, 0, 0, 0.75f});
}

void GameManager::OnDestroy() {
    // At shutdown the registry (and the hub with it) may already be gone.
    if (!_eventService || !Vantorel::ServiceManager::Instance()) return;
    ForEachSubscription([](auto& event, auto delegate) { event.Remove(delegate); });
}

void GameManager::OnReset(CallbackData*) { ScreenManager::Instance().ReplaceAll("MenuScreen"); }

void GameManager::OnStartGameDebug(CallbackData*) {
    ScreenManager::Instance().ReplaceAll("GameScreen");
    _progressStore->OnLevelAttempted();
}

void GameManager::OnStartGame(CallbackData*) {
    _progressStore->OnLevelAttempted();
    _progressStore->SetCurrentLevelAttempts(util::SaturatingAdd(_progressStore->CurrentLevelAttempts(), 1));
}

void GameManager::OnGameWonDebug(CallbackData*) {
    TrackLevelAccount();
    ScreenManager::Instance().ReplaceAll("WinScreen");
    _progressStore->IncreaseLevelCounter();
}

void GameManager::OnGameWon(CallbackData*) {
    TrackLevelAccount();
    RateGameDefines::kCanShowRateGamePopup = false;
    if (!_progressStore->IsReplay()) {
        _progressStore->IncreaseLevelCounter();
        NotificationConfig::ScheduleNotifications(NotificationConfig::OnLevelComplete);
        if (RateGameHelper* rate = _rateGameHelper.Get()) {
            rate->TrackLevelComplete(_progressStore->LevelCounter());
            RateGameDefines::kCanShowRateGamePopup = rate->CanShowRateUs();
        }
    }
    _progressStore->SetIsReplay(false);
}

void GameManager::OnGameLostDebug(CallbackData*) { ScreenManager::Instance().ReplaceAll("LoseScreen"); }
void GameManager::OnGameLost(CallbackData*) {}
void GameManager::OnRetry(CallbackData* data) { OnStartGame(data); }
void GameManager::OnContinueToNextLevel(CallbackData*) {}
void GameManager::OnBackToMenu(CallbackData*) {}
void GameManager::OnInGameReplay(CallbackData*) { TrackLevelFail(); }
void GameManager::OnReplay(CallbackData*) { _progressStore->SetIsReplay(true); }

void GameManager::OnShowRateGamePopup(CallbackData*) {
    if (RateGameHelper* rate = _rateGameHelper.Get()) rate->ShowRateUs();
    StartRoutine(ReportRateGameHelperDone());
}

engine::Routine GameManager::ReportRateGameHelperDone() {
    co_await engine::Delay{2.0f};
    while (Vantorel::PopupController::GetInstance().GetCurrentPopup()) co_await engine::Delay{0.5f};
    if (_eventService) _eventService->OnRateGamePopupShown.Call(nullptr);
}
