/*
 * Presents the last score and turns one button press into one way out. OnNextScreen picks the
 * action, whose event is raised before the out animation starts; that animation's events then call
 * PresentNextScreen or ScreenDismissed, and both find the next screen through NextScreenId. The
 * stored action is read once more on removal from the stage, so it stays set until the next
 * OnAddedToStage.
 */
#include "screens/LoseScreen.h"

#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "engine/anim/Animator.h"
#include "engine/core/Templates.h"
#include "engine/ui/Text.h"
#include "ui/screenstack/ScreenManager.h"
#include "screens/GameScreen.h"
#include "screens/MenuScreen.h"
#include "screens/ScreenActions.h"

#include <fmt/format.h>

using Vantorel::ScreenManager;

void LoseScreen::Register(engine::ComponentRegistry& registry) {
    auto registration = registry.Register<LoseScreen>("LoseScreen");
    AddScreenFields(registration)
        .Field("_screenOutAnimationName", &LoseScreen::_screenOutAnimationName)
        .Field("_scoreLabel", &LoseScreen::_scoreLabel)
        .Field("_showNextScreenOnDismissed", &LoseScreen::_showNextScreenOnDismissed)
        .Field("_backToMenuOnDismissed", &LoseScreen::_backToMenuOnDismissed)
        .Method("OnNextScreen", &LoseScreen::OnNextScreen)
        .Method("PresentNextScreen", &LoseScreen::PresentNextScreen)
        .Method("ScreenDismissed", &LoseScreen::ScreenDismissed);
}

void LoseScreen::OnAddedToStage() {
    ScreenBase::OnAddedToStage();
    _animator = GetComponent<engine::Animator>();
    _dismissAction = DismissAction::eUndefined;
    // An empty label is left empty: the screen's layout shows no score then.
    if (engine::Text* label = _scoreLabel.Get(); label && !label->GetText().empty()) {
        // The label's existing text is only a sign that a score is wanted and is replaced whole;
        // without a progress record the score reads 0.
        PlayerImpl* player = PlayerImpl::CurrentPlayer();
        const ProgressDataStore* progress = player ? player->Get<ProgressDataStore>() : nullptr;
        label->SetText(fmt::format("Score: {}", progress ? progress->LastScore() : 0));
    }
}

void LoseScreen::OnRemovedFromStage() {
    ScreenBase::OnRemovedFromStage();
    _animator.Reset();
    // A retry starts the rebuilt level at once, as the win screen's replay does: the new game
    // screen is on the stack by now, and only a start arms the car.
    if (_dismissAction == DismissAction::eBackToLevel) screen_actions::Raise(&GameEventService::OnStartGame);
}

void LoseScreen::OnNextScreen() {
    if (_backToMenuOnDismissed)
        DoBackToMenuCallback();
    else
        DoRetryCallback();
}

// The action doubles as a lock: once one is chosen, further presses do nothing, so the event and
// the animation happen once per showing.
void LoseScreen::DoBackToMenuCallback() {
    if (_dismissAction != DismissAction::eUndefined) return;
    _dismissAction = DismissAction::eBackToMenu;
    screen_actions::Raise(&GameEventService::OnBackToMenu);
    screen_actions::PlayFromStart(_animator, _screenOutAnimationName);
}

void LoseScreen::DoRetryCallback() {
    if (_dismissAction != DismissAction::eUndefined) return;
    _dismissAction = DismissAction::eBackToLevel;
    screen_actions::Raise(&GameEventService::OnRetry);
    screen_actions::PlayFromStart(_animator, _screenOutAnimationName);
}

// An action still undefined falls to the menu, so a dismissal without a button press has somewhere
// to go.
const std::string& LoseScreen::NextScreenId() const {
    return _dismissAction == DismissAction::eBackToLevel ? GameScreen::ID : MenuScreen::ID;
}

void LoseScreen::PresentNextScreen() { ScreenManager::Instance().Push(NextScreenId()); }

void LoseScreen::ScreenDismissed() {
    // Without the flag the next screen has to be on the stack already, pushed by
    // PresentNextScreen, as this branch's counterpart only removes this screen.
    if (_showNextScreenOnDismissed)
        ScreenManager::Instance().ReplaceAll(NextScreenId());
    else
        ScreenManager::Instance().Remove(ID);
}
