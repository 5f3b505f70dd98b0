/*
 * Runs a won level's screen as two small state machines. _currentTouchResult decides whether input
 * skips the presentation or leaves, and _dismissAction keeps the first way out that was chosen.
 * OnAddedToStage resets both and fills the screen from the player's progress; animation events and
 * buttons then call the public methods. Every exit passes through Leave, which either waits for an
 * interstitial or at once raises the matching event and plays the out state. The choice must
 * survive until removal, because the next screen's ID and the start event are derived from it.
 */
#include "screens/WinScreen.h"

#include "audio/cues/AudioHelper.h"
#include "audio/haptics/HapticFeedbackService.h"
#include "ads/pacing/AdManager.h"
#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "engagement/rate/RateGameDefines.h"
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "ui/screenstack/ScreenManager.h"
#include "screens/GameScreen.h"
#include "screens/InterstitialMoment.h"
#include "screens/MenuScreen.h"
#include "screens/ScreenActions.h"
#include "ui/widgets/CountIntUp.h"

namespace {

using Vantorel::ScreenManager;
using Outcome = ProgressDataStore::LevelOutcome;

// Null without a current player; callers then fall back to score 0, outcome Okay and no high-score
// badge.
ProgressDataStore* Progress() {
    PlayerImpl* player = PlayerImpl::CurrentPlayer();
    return player ? player->Get<ProgressDataStore>() : nullptr;
}

void SetActive(const std::vector<engine::Handle<engine::Object>>& objects, bool active) {
    for (const auto& object : objects)
        if (engine::Object* o = object.Get()) o->SetActive(active);
}

// Built afresh for showing, forgetting and finishing, so all three name the same method on the
// same screen.
interstitial::Delegate AdCompletion(WinScreen* screen) {
    return interstitial::Delegate::Bind<&WinScreen::OnInterstitailAdComplete>(screen);
}

}  // namespace

void WinScreen::Register(engine::ComponentRegistry& registry) {
    auto registration = registry.Register<WinScreen>("WinScreen");
    // The strings are the names that template data and animation events use, so changing one means
    // changing that data too.
    AddScreenFields(registration)
        .Field("_screenOutAnimationName", &WinScreen::_screenOutAnimationName)
        .Field("_screenSkipAnimationName", &WinScreen::_screenSkipAnimationName)
        .Field("_scoreLabel", &WinScreen::_scoreLabel)
        .Field("_showNextScreenOnDismissed", &WinScreen::_showNextScreenOnDismissed)
        .Field("_backToMenuOnDismissed", &WinScreen::_backToMenuOnDismissed)
        .Field("_perfectScoreElements", &WinScreen::_perfectScoreElements)
        .Field("_greatScoreElements", &WinScreen::_greatScoreElements)
        .Field("_goodScoreElements", &WinScreen::_goodScoreElements)
        .Field("_highscoreObjects", &WinScreen::_highscoreObjects)
        .Field("_canShowAdOnDismiss", &WinScreen::_canShowAdOnDismiss)
        .Method("InSfx", &WinScreen::InSfx)
        .Method("StartCountUpAnimation", &WinScreen::StartCountUpAnimation)
        .Method("PlayOutcomeSfx", &WinScreen::PlayOutcomeSfx)
        .Method("AnimationFinished", &WinScreen::AnimationFinished)
        .Method("OutSfx", &WinScreen::OutSfx)
        .Method("PresentNextScreen", &WinScreen::PresentNextScreen)
        .Method("ScreenDismissed", &WinScreen::ScreenDismissed)
        .Method("OnNextScreen", &WinScreen::OnNextScreen)
        .Method("OnNextScreenWithSkipGuard", &WinScreen::OnNextScreenWithSkipGuard)
        .Method("Replay", &WinScreen::Replay);
}

// --- on and off the stack

void WinScreen::OnAddedToStage() {
    ScreenBase::OnAddedToStage();
    // Leave ignores every action once one is set, so a choice from an earlier showing has to be
    // cleared here.
    _dismissAction = DismissAction::eUndefined;
    _animator = GetComponent<engine::Animator>();
    _currentTouchResult = TouchResult::eSkipAnimation;
    AudioHelper::PlayWinScreenFanfare();
    if (GameEventService* hub = screen_actions::EventHub())
        _rateGamePopupShown = hub->OnRateGamePopupShown.Subscribe<&WinScreen::OnRateGamePopupShown>(this);
    screen_actions::Raise(&GameEventService::OnRequestBannerAd);

    const ProgressDataStore* progress = Progress();
    SetActive(_highscoreObjects, progress && progress->IsNewHighScore());
    if (CountIntUp* score = _scoreLabel.Get()) score->SetTo(progress ? progress->LastScore() : 0);
    // Okay has no elements of its own: it leaves all three groups hidden. Great, for example,
    // switches the perfect and good groups off and the great group on.
    const Outcome outcome = progress ? progress->LastLevelOutcome() : Outcome::Okay;
    SetActive(_perfectScoreElements, outcome == Outcome::Perfect);
    SetActive(_greatScoreElements, outcome == Outcome::Great);
    SetActive(_goodScoreElements, outcome == Outcome::Good);
}

void WinScreen::OnRemovedFromStage() {
    ScreenBase::OnRemovedFromStage();
    _animator.Reset();
    _rateGamePopupShown.Reset();
    // Raised on every removal, whatever the way out, and before the start event below.
    screen_actions::Raise(&GameEventService::OnTotalPlaysIncreased);
    // A replay, or a continue straight into the next level, starts it at once without the
    // menu; the new game screen is pushed right after this.
    if (_dismissAction == DismissAction::eReplay || _dismissAction == DismissAction::eContinue)
        screen_actions::Raise(&GameEventService::OnStartGame);
}

void WinScreen::OnDestroy() {
    _rateGamePopupShown.Reset();
    // The completion is bound to this object, so a pending one is withdrawn before the object goes
    // away.
    if (_waitingForAd) interstitial::Forget(AdCompletion(this));
    _waitingForAd = false;
}

// --- the presentation

void WinScreen::InSfx() { AudioHelper::PlayWinScreenSfxIn(); }
void WinScreen::OutSfx() { AudioHelper::PlayWinScreenSfxOut(); }

void WinScreen::StartCountUpAnimation() {
    if (_currentTouchResult != TouchResult::eSkipAnimation) return;  // already skipped to the final score
    if (CountIntUp* score = _scoreLabel.Get()) score->StartCountUp();
}

void WinScreen::PlayOutcomeSfx() {
    const ProgressDataStore* progress = Progress();
    switch (progress ? progress->LastLevelOutcome() : Outcome::Okay) {
        case Outcome::Perfect: AudioHelper::PlayWinScreenPerfectScore(); break;
        case Outcome::Great: AudioHelper::PlayWinScreenGreatScore(); break;
        case Outcome::Good: AudioHelper::PlayWinScreenNiceScore(); break;
        case Outcome::Okay: return;  // no sound, no haptic
    }
    // Reached only through a break above, so the impact accompanies each of the three sounds.
    if (auto* haptics = Vantorel::GetService<Vantorel::HapticFeedbackService>())
        haptics->FireEvent(Vantorel::HapticFeedbackService::FeedbackType::eImpactHeavy, 0, 0);
}

// Without a rate prompt the next touch may leave at once. With one, opening the exit is left to
// OnRateGamePopupShown, unless a skip has already opened it.
void WinScreen::AnimationFinished() {
    if (!RateGameDefines::kCanShowRateGamePopup) {
        _currentTouchResult = TouchResult::eMoveOn;
        return;
    }
    // Frozen on its last frame until the prompt has closed.
    if (engine::Animator* animator = _animator.Get()) animator->SetEnabled(false);
    // The animator is frozen before this call, so a handler that answers within it can release the
    // animator again; in the reverse order it would stay frozen.
    screen_actions::Raise(&GameEventService::OnShowRateGamePopup);
    _rateGameShown = true;
}

void WinScreen::OnRateGamePopupShown(CallbackData*) {
    if (engine::Animator* animator = _animator.Get()) animator->SetEnabled(true);
    _currentTouchResult = TouchResult::eMoveOn;
}

// --- touches

void WinScreen::SkipToFinalScreen() {
    if (_currentTouchResult == TouchResult::eMoveOn) return;
    // Set before anything else happens: later touches now leave, and a count-up event that still
    // arrives is ignored by StartCountUpAnimation.
    _currentTouchResult = TouchResult::eMoveOn;
    if (CountIntUp* score = _scoreLabel.Get()) score->SkipCountUp();
    screen_actions::PlayFromStart(_animator, _screenSkipAnimationName);
}

// With _backToMenuOnDismissed off, a first call during the presentation skips it, a second leaves
// with eContinue, and a third does nothing because the action is already set.
void WinScreen::OnNextScreen() {
    if (_currentTouchResult == TouchResult::eSkipAnimation)
        SkipToFinalScreen();
    else if (_backToMenuOnDismissed)
        DoBackToMenuCallback();
    else
        DoContinueCallback();
}

void WinScreen::OnNextScreenWithSkipGuard() {
    // The flag stays set while this screen is up, so this entry stays closed after the prompt.
    if (RateGameDefines::kCanShowRateGamePopup) return;
    OnNextScreen();
}

// Takes the same two steps as OnNextScreen: during the presentation the button only skips, and a
// further press replays.
void WinScreen::Replay() {
    if (_currentTouchResult == TouchResult::eSkipAnimation)
        SkipToFinalScreen();
    else
        DoReplayCallback();
}

// --- leaving

void WinScreen::DoContinueCallback() { Leave(DismissAction::eContinue); }
void WinScreen::DoReplayCallback() { Leave(DismissAction::eReplay); }

void WinScreen::DoBackToMenuCallback() {
    // Leave makes the same check, but too late for this method: a back-to-menu call after a replay
    // was chosen would already have zeroed the attempts.
    if (_dismissAction != DismissAction::eUndefined) return;
    if (ProgressDataStore* progress = Progress()) progress->SetCurrentLevelAttempts(0);
    Leave(DismissAction::eBackToMenu);
}

void WinScreen::Leave(DismissAction action) {
    if (_dismissAction != DismissAction::eUndefined) return;
    // Stored before the ad is tried, since RaiseActionEventAndPlayOut reads it, possibly from the
    // ad's completion. The pacing also hears of the played level before an interstitial is
    // considered.
    _dismissAction = action;
    if (AdManager* pacing = AdManager::GetInstance()) pacing->DidPlayLevel();
    if (OnInterstitialMoment()) return;  // the screen goes on when the ad ends
    RaiseActionEventAndPlayOut();
}

void WinScreen::RaiseActionEventAndPlayOut() {
    switch (_dismissAction) {
        case DismissAction::eContinue: screen_actions::Raise(&GameEventService::OnContinueToNextLevel); break;
        case DismissAction::eReplay: screen_actions::Raise(&GameEventService::OnReplay); break;
        // An undefined action goes to the menu, in step with NextScreenId, which picks the game
        // screen only for continue and replay.
        case DismissAction::eBackToMenu:
        case DismissAction::eUndefined: screen_actions::Raise(&GameEventService::OnBackToMenu); break;
    }
    screen_actions::PlayFromStart(_animator, _screenOutAnimationName);
}

bool WinScreen::OnInterstitialMoment() {
    // No interstitial after a rate prompt on the same screen.
    if (!_canShowAdOnDismiss || _rateGameShown) return false;
    // Set before the call so that a completion arriving inside TryShow can clear it and it stays
    // cleared. A true result makes Leave stop, and OnInterstitailAdComplete carries on from there.
    _waitingForAd = true;
    if (interstitial::TryShow(AdCompletion(this))) return true;
    _waitingForAd = false;
    return false;
}

// The data is not looked at: the screen moves on however the ad ended. Finish comes last, once the
// event is out and the out state is playing.
void WinScreen::OnInterstitailAdComplete(Vantorel::AdCallbackData*) {
    _waitingForAd = false;
    RaiseActionEventAndPlayOut();
    interstitial::Finish(AdCompletion(this));
}

// --- the next screen

const std::string& WinScreen::NextScreenId() const {
    const bool toLevel = _dismissAction == DismissAction::eContinue || _dismissAction == DismissAction::eReplay;
    return toLevel ? GameScreen::ID : MenuScreen::ID;
}

// Puts the next screen on the stack without removing this one. It reads the chosen action, so
// before Leave has run it would push the menu.
void WinScreen::PresentNextScreen() { ScreenManager::Instance().Push(NextScreenId()); }

// Either the whole stack gives way to the next screen, or only this screen goes, which suits a
// setup where PresentNextScreen has already pushed the next one.
void WinScreen::ScreenDismissed() {
    if (_showNextScreenOnDismissed)
        ScreenManager::Instance().ReplaceAll(NextScreenId());
    else
        ScreenManager::Instance().Remove(ID);
}
