/*
 * Waits for the player's start gesture and turns it into one departure to the level. OnFrame holds
 * input back for a minimum time, then CheckShouldStartGame tests the configured gesture and calls
 * TryDismiss, which moves the state on. Either an interstitial is shown first and its end callback
 * calls StartLevel, or StartLevel runs at once. The out animation's events then bring in the game
 * screen, by pushing it early or by replacing the stack at the end.
 */
#include "screens/MenuScreen.h"

#include "audio/cues/AudioHelper.h"
#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "ui/screenstack/ScreenManager.h"
#include "screens/InterstitialMoment.h"
#include "screens/ScreenActions.h"
#include "ui/widgets/ButtonPressedState.h"
#include "util/NumberFormat.h"

#include <fmt/format.h>

namespace {

using Vantorel::ScreenManager;

// Registration and removal each build the delegate anew, so they must name the same method and
// menu for the removal to match.
interstitial::Delegate AdCompletion(MenuScreen* menu) {
    return interstitial::Delegate::Bind<&MenuScreen::OnInterstitailAdComplete>(menu);
}

// z is 0 in both points compared, so the drag length depends on the screen position alone.
engine::Vec3 PointerPosition(const engine::Input& input) {
    const engine::Vec2 p = input.PointerPosition();
    return {p.x, p.y, 0};
}

}  // namespace

void MenuScreen::Register(engine::ComponentRegistry& registry) {
    auto registration = registry.Register<MenuScreen>("MenuScreen");
    AddScreenFields(registration)
        .Field("_levelLabel", &MenuScreen::_levelLabel)
        .Field("_startLevelButton", &MenuScreen::_startLevelButton)
        .Field("_menuOutAnimationName", &MenuScreen::_menuOutAnimationName)
        .Field("_inputToStartGame", &MenuScreen::_inputToStartGame)
        .Field("_requiredMouseDeltaToStartGame", &MenuScreen::_requiredMouseDeltaToStartGame)
        .Field("_showGameScreenOnDismissed", &MenuScreen::_showGameScreenOnDismissed)
        .Field("_toggleAudioButton", &MenuScreen::_toggleAudioButton)
        .Field("_toggleAudioButtonEnabled", &MenuScreen::_toggleAudioButtonEnabled)
        .Field("_minPresentationTimeBeforeMovingOn", &MenuScreen::_minPresentationTimeBeforeMovingOn)
        .Field("_highscoreRootObj", &MenuScreen::_highscoreRootObj)
        .Field("_highscoreLabel", &MenuScreen::_highscoreLabel)
        .Field("_canShowAdOnDismiss", &MenuScreen::_canShowAdOnDismiss)
        .Method("MenuScreenPresented", &MenuScreen::MenuScreenPresented)
        .Method("MenuScreenDismissed", &MenuScreen::MenuScreenDismissed)
        .Method("PresentGameScreen", &MenuScreen::PresentGameScreen)
        .Method("TryDismiss", &MenuScreen::TryDismiss)
        .Method("ShowGdprSettings", &MenuScreen::ShowGdprSettings);
}

void MenuScreen::OnAddedToStage() {
    ScreenBase::OnAddedToStage();
    _moveOnLockTime = _minPresentationTimeBeforeMovingOn;
    _animator = GetComponent<engine::Animator>();
    if (engine::Object* audioButton = _toggleAudioButton.Get()) audioButton->SetActive(_toggleAudioButtonEnabled);

    PlayerImpl* player = PlayerImpl::CurrentPlayer();
    const ProgressDataStore* progress = player ? player->Get<ProgressDataStore>() : nullptr;
    const std::int32_t level = progress ? progress->LevelCounter() : 1;
    const std::int32_t highScore = progress ? progress->HighScore() : 0;
    if (engine::Text* label = _levelLabel.Get()) label->SetText(fmt::format("Level {}", level));
    // A high score of 0, which also stands for a missing progress record, hides the whole block.
    if (engine::Object* root = _highscoreRootObj.Get()) root->SetActive(highScore > 0);
    if (engine::Text* label = _highscoreLabel.Get()) label->SetText(util::FormatN0(highScore));
}

void MenuScreen::OnRemovedFromStage() {
    ScreenBase::OnRemovedFromStage();
    _animator.Reset();
}

void MenuScreen::OnDestroy() {
    // Gone while an interstitial shows: its end must not reach a freed screen.
    if (_waitingForAd) interstitial::Forget(AdCompletion(this));
    _waitingForAd = false;
}

void MenuScreen::OnFrame() {
    // Input is not looked at while time remains. With a lock of 1 second and frames of 0.4, the
    // values are 0.6, 0.2 and -0.2, so the third frame is the first to check.
    _moveOnLockTime -= GetEngine().GetTime().DeltaTime();
    if (_moveOnLockTime > 0) return;
    CheckShouldStartGame();
}

void MenuScreen::CheckShouldStartGame() {
    const engine::Input* input = GetEngine().Input();
    switch (_inputToStartGame) {
        case InputType::eNone:
            if (const ButtonPressedState* button = _startLevelButton.Get(); button && button->IsPressed()) TryDismiss();
            return;
        // A pointer already held when the lock ends counts at once, whereas eMouseDown and
        // eMouseUp need the press or release itself to fall in a checked frame.
        case InputType::eMouse:
            if (input && input->GetPointer()) TryDismiss();
            return;
        case InputType::eMouseDown:
            if (input && input->GetPointerDown()) TryDismiss();
            return;
        case InputType::eMouseUp:
            if (input && input->GetPointerUp()) TryDismiss();
            return;
        // The drag is measured in a straight line from the press, and the limit itself counts:
        // with 50 required, moving from (100, 200) to (130, 240) is a length of exactly 50 and
        // starts the level.
        case InputType::eMouseDelta:
            if (!input) return;
            if (input->GetPointerDown()) {
                _mouseTouchPosition = PointerPosition(*input);  // a tap alone never starts the level
            } else if (input->GetPointer() &&
                       engine::Length(PointerPosition(*input) - _mouseTouchPosition) >= _requiredMouseDeltaToStartGame) {
                TryDismiss();
            }
            return;
    }
}

void MenuScreen::TryDismiss() {
    // A held pointer can call this in frame after frame; the state lets the first call through and
    // stops the rest.
    if (_state == State::eDismissing || _state == State::eDismissed) return;
    _state = State::eDismissing;
    if (OnInterstitialMoment()) return;  // the level starts when the ad ends
    // Reached only without an interstitial; the ad path goes to StartLevel from its callback and
    // does not play this sound.
    AudioHelper::PlayStartGame();
    StartLevel();
}

void MenuScreen::StartLevel() {
    screen_actions::PlayFromStart(_animator, _menuOutAnimationName);
    screen_actions::Raise(&GameEventService::OnStartGame);
}

bool MenuScreen::OnInterstitialMoment() {
    if (!_canShowAdOnDismiss) return false;
    // Set first: a service that reports the end at once finds the screen waiting.
    _waitingForAd = true;
    if (interstitial::TryShow(AdCompletion(this))) return true;
    _waitingForAd = false;
    return false;
}

void MenuScreen::OnInterstitailAdComplete(Vantorel::AdCallbackData*) {
    // The wait is over before the level starts, so a later OnDestroy does not try to forget the
    // delegate, which Finish removes below.
    _waitingForAd = false;
    StartLevel();
    interstitial::Finish(AdCompletion(this));
}

void MenuScreen::MenuScreenPresented() { _state = State::ePresented; }

void MenuScreen::PresentGameScreen() { ScreenManager::Instance().Push("GameScreen"); }

void MenuScreen::MenuScreenDismissed() {
    _state = State::eDismissed;
    if (_showGameScreenOnDismissed)
        ScreenManager::Instance().ReplaceAll("GameScreen");
    else
        ScreenManager::Instance().Remove(ID);  // the game screen came with PresentGameScreen
}

void MenuScreen::ShowGdprSettings() { screen_actions::Raise(&GameEventService::OnShowGdprSettings); }
