/*
 * Runs the in-level display from two sources: game events delivered through subscriptions, and the
 * driving and pointer state polled each frame. Polling plays the steering hint and keeps the flags
 * and timers from which a fade routine computes the bottom strip's alpha. A perfect event shows a
 * badge and blocks its pulse until a second routine allows it. A win, loss or replay stores an
 * outcome and starts the out animation, whose events then pick the next screen from that outcome.
 */
#include "screens/GameScreen.h"

#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/events/GameEventService.h"
#include "gameplay/car/DriveSystem.h"
#include "gameplay/colors/ColorManager.h"
#include "ui/screenstack/ScreenManager.h"
#include "screens/ScreenActions.h"
#include "util/NumberFormat.h"
#include "util/SaturatingMath.h"

#include <fmt/format.h>

#include <string_view>

namespace {

using Vantorel::ScreenManager;
using screen_actions::PlayFromStart;

// The buffer of 16 is enough: the longest value, -2147483648, takes 11 characters. format_to_n
// adds no terminator, so the text is passed on with its length.
void SetDecimal(engine::Text* label, std::int32_t value) {
    if (!label) return;
    char digits[16];
    const auto end = fmt::format_to_n(digits, sizeof digits, "{}", value).out;
    label->SetText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void Activate(const engine::Handle<engine::Object>& object, bool active) {
    if (engine::Object* o = object.Get()) o->SetActive(active);
}

}  // namespace

// The strings are the names by which templates set fields and reach methods, so renaming one here
// breaks templates that use the old name.
void GameScreen::Register(engine::ComponentRegistry& registry) {
    auto registration = registry.Register<GameScreen>("GameScreen");
    AddScreenFields(registration)
        .Field("_screenOutAnimationName", &GameScreen::_screenOutAnimationName)
        .Field("_scoreLabel", &GameScreen::_scoreLabel)
        .Field("_currentLevelLabel", &GameScreen::_currentLevelLabel)
        .Field("_nextLevelLabel", &GameScreen::_nextLevelLabel)
        .Field("_progressBar", &GameScreen::_progressBar)
        .Field("_showNextScreenOnDismissed", &GameScreen::_showNextScreenOnDismissed)
        .Field("_sliderFillImage", &GameScreen::_sliderFillImage)
        .Field("_bottomUI", &GameScreen::_bottomUI)
        .Field("_stickyUntilLevel", &GameScreen::_stickyUntilLevel)
        .Field("_fadeOutAfterSeconds", &GameScreen::_fadeOutAfterSeconds)
        .Field("_reappearSecondsOfInactivity", &GameScreen::_reappearSecondsOfInactivity)
        .Field("_inGameDisappearTimeOut", &GameScreen::_inGameDisappearTimeOut)
        .Field("_bottomAnimator", &GameScreen::_bottomAnimator)
        .Field("_bottomIdleAnimation", &GameScreen::_bottomIdleAnimation)
        .Field("_bottomTurnLeftAnimation", &GameScreen::_bottomTurnLeftAnimation)
        .Field("_bottomTurnRightAnimation", &GameScreen::_bottomTurnRightAnimation)
        .Field("_stage1Animator", &GameScreen::_stage1Animator)
        .Field("_stage2Animator", &GameScreen::_stage2Animator)
        .Field("_stage3Animator", &GameScreen::_stage3Animator)
        .Field("_stage1Root", &GameScreen::_stage1Root)
        .Field("_stage2Root", &GameScreen::_stage2Root)
        .Field("_stage3Root", &GameScreen::_stage3Root)
        .Field("_stage1MultiplierLabel", &GameScreen::_stage1MultiplierLabel)
        .Field("_stage2MultiplierLabel", &GameScreen::_stage2MultiplierLabel)
        .Field("_stage3MultiplierLabel", &GameScreen::_stage3MultiplierLabel)
        .Field("_comboInAnimationName", &GameScreen::_comboInAnimationName)
        .Field("_comboOutAnimationName", &GameScreen::_comboOutAnimationName)
        .Field("_comboPulseAnimationName", &GameScreen::_comboPulseAnimationName)
        .Field("_comboInAnimationDuration", &GameScreen::_comboInAnimationDuration)
        .Field("_highScoreRootObjects", &GameScreen::_highScoreRootObjects)
        .Method("GameScreenPresented", &GameScreen::GameScreenPresented)
        .Method("GameScreenDismissed", &GameScreen::GameScreenDismissed)
        .Method("PresentNextScreen", &GameScreen::PresentNextScreen)
        .Method("ReplayLevel", &GameScreen::ReplayLevel);
}

// --- on and off the stack

void GameScreen::OnAddedToStage() {
    ScreenBase::OnAddedToStage();
    PlayerImpl* player = PlayerImpl::CurrentPlayer();
    _pds = player ? player->Get<ProgressDataStore>() : nullptr;
    const std::int32_t level = _pds ? _pds->LevelCounter() : 1;

    _shouldShowBottomUI = false;
    // A value below zero means no wait is pending, so the first fade may start as soon as the
    // routine's opening delay is over.
    _currentDisappearTimeOut = -1;
    Activate(_stage1Root, false);
    Activate(_stage2Root, false);
    Activate(_stage3Root, false);
    // The badges appear mid-level: their animators load while the screen comes in.
    for (engine::Animator* badge : {_stage1Animator.Get(), _stage2Animator.Get(), _stage3Animator.Get()})
        if (badge) badge->Preload();
    _animator = GetComponent<engine::Animator>();
    _gameOutcome = GameOutcome::eUndefined;
    _perfectState = PerfectState::Default;
    _touchState = TouchState::None;
    _allowPerfectPulse = false;

    // A car already driving is noted here and its fade started below; OnFrame then finds the flag
    // set and does not start a second fade routine.
    _motorStarted = DriveSystem::IsDriving();
    if (engine::CanvasGroup* bottom = _bottomUI.Get()) {
        bottom->SetAlpha(1);
        bottom->GetObject().SetActive(true);
    }
    // With the default of 3 the strip stays through level 3 and may fade from level 4 on.
    _canFadeOutBottomUI = level > _stickyUntilLevel;
    if (_motorStarted) StartRoutine(UpdateBottomUIFadeState(kBottomUIFadeSeconds));

    if (engine::Image* fill = _sliderFillImage.Get()) fill->SetColor(ColorManager::kProgressBarColor());
    if (engine::Text* score = _scoreLabel.Get()) score->SetText("0");
    SetDecimal(_currentLevelLabel.Get(), level);
    SetDecimal(_nextLevelLabel.Get(), util::SaturatingAdd(level, 1));
    if (engine::Slider* bar = _progressBar.Get()) bar->SetValue(0);
    Subscribe();
}

// The fade loop has no exit of its own, so StopAllRoutines is what ends it; it also drops a
// pending pulse delay.
void GameScreen::OnRemovedFromStage() {
    ScreenBase::OnRemovedFromStage();
    _animator.Reset();
    _subscriptions.Clear();
    StopAllRoutines();
}

void GameScreen::OnDestroy() {
    // Destroyed without leaving the stack (a scene change): the hub must not call a freed screen.
    _subscriptions.Clear();
}

void GameScreen::Subscribe() {
    GameEventService* hub = screen_actions::EventHub();
    if (!hub) return;
    _subscriptions.Clear();
    // The score and progress feeds depend on the score label, as the template pairs them.
    if (_scoreLabel) {
        _subscriptions += hub->OnScoreUpdated.Subscribe<&GameScreen::UpdateScoreLabel>(this);
        _subscriptions += hub->OnProgressUpdated.Subscribe<&GameScreen::UpdateProgressBar>(this);
    }
    _subscriptions += hub->OnPerfectMultiplierUpdated.Subscribe<&GameScreen::OnPerfectMultiplierUpdated>(this);
    _subscriptions += hub->OnGameWon.Subscribe<&GameScreen::OnGameWon>(this);
    _subscriptions += hub->OnGameLost.Subscribe<&GameScreen::OnGameLost>(this);
    _subscriptions += hub->OnPerfectReset.Subscribe<&GameScreen::OnPerfectReset>(this);
    _subscriptions += hub->OnPerfectStage1Triggered.Subscribe<&GameScreen::OnPerfectStage1Triggered>(this);
    _subscriptions += hub->OnPerfectStage2Triggered.Subscribe<&GameScreen::OnPerfectStage2Triggered>(this);
    _subscriptions += hub->OnPerfectStage3Triggered.Subscribe<&GameScreen::OnPerfectStage3Triggered>(this);
    _subscriptions += hub->OnInGameReplay.Subscribe<&GameScreen::OnInGameReplay>(this);
}

// --- every frame: high score, steering hint, inactivity

void GameScreen::OnFrame() {
    if (_pds && _pds->IsNewHighScore())
        for (const auto& object : _highScoreRootObjects) Activate(object, true);

    if (DriveSystem::IsDriving()) {
        // Catches the first driving frame only. The flag is not cleared when the car stops, so one
        // stay on the stage starts the fade routine once.
        if (!_motorStarted) {
            _motorStarted = true;
            _shouldShowBottomUI = false;
            StartRoutine(UpdateBottomUIFadeState(kBottomUIFadeSeconds));
        }
        UpdateTouchState();
    } else if (_touchState != TouchState::None) {
        _touchState = TouchState::None;
        PlayBottomState(TouchState::None);
    }
}

void GameScreen::UpdateTouchState() {
    const engine::Input* input = GetEngine().Input();
    TouchState touch = TouchState::None;
    // The exact middle counts as right: on a screen 1080 wide, x = 539 gives -1 and Left, while x
    // = 540 gives 0 and Right.
    if (input && input->GetPointer())
        touch = input->PointerPosition().x - input->ScreenSize().x / 2 < 0 ? TouchState::Left : TouchState::Right;
    // Played only on a change, because starting the animation over in every frame would hold it at
    // its beginning.
    if (touch != _touchState) {
        _touchState = touch;
        PlayBottomState(touch);
    }
    if (touch != TouchState::None) {
        _currentInactivityTime = 0;
        // Only a touch that ends a reappearance sets the wait: the strip then stays for
        // _inGameDisappearTimeOut more seconds before it fades. Touches while it is already meant
        // to hide leave the wait alone.
        if (_shouldShowBottomUI) {
            _shouldShowBottomUI = false;
            _currentDisappearTimeOut = _inGameDisappearTimeOut;
        }
    } else if (_currentInactivityTime < _reappearSecondsOfInactivity) {
        // Adds up touch-free driving time and stops at the limit, so the flag is raised once per
        // pause; a touch starts the count again.
        _currentInactivityTime += GetEngine().GetTime().DeltaTime();
        if (_currentInactivityTime >= _reappearSecondsOfInactivity) _shouldShowBottomUI = true;
    }
}

void GameScreen::PlayBottomState(TouchState state) {
    switch (state) {
        case TouchState::None: PlayFromStart(_bottomAnimator, _bottomIdleAnimation); break;
        case TouchState::Left: PlayFromStart(_bottomAnimator, _bottomTurnLeftAnimation); break;
        case TouchState::Right: PlayFromStart(_bottomAnimator, _bottomTurnRightAnimation); break;
    }
}

// Moves the strip's alpha a step per frame until the routines are stopped. Since tick moves on
// from where it is, a change of direction midway continues from the current alpha without a jump.
engine::Routine GameScreen::UpdateBottomUIFadeState(float duration) {
    if (!_canFadeOutBottomUI) co_return;  // early levels keep the hint for the whole level
    co_await engine::Delay{_fadeOutAfterSeconds};
    float tick = 0;
    for (;;) {
        co_await engine::EndOfFrame{};
        const float elapsed = GetEngine().GetTime().DeltaTime();
        // Counts down whether the strip shows or not. From 1.5, frames of 0.5 seconds give 1, 0.5,
        // 0 and -0.5; hiding begins at the fourth, as 0 is not yet below zero.
        _currentDisappearTimeOut -= elapsed;
        // A duration of 0.25 and a frame of 0.05 seconds move tick by 0.2, so a full fade takes
        // five frames.
        if (!_shouldShowBottomUI && _currentDisappearTimeOut < 0)
            tick += elapsed / duration;
        else
            tick -= elapsed / duration;
        // Without the clamp tick would keep growing while the strip is hidden, and the strip would
        // return only after all that excess was worked off.
        tick = engine::Clamp01(tick);
        if (engine::CanvasGroup* bottom = _bottomUI.Get()) bottom->SetAlpha(1 - tick);
    }
}

// --- score, progress, multiplier

void GameScreen::UpdateScoreLabel(IntCallbackData* data) {
    if (engine::Text* score = _scoreLabel.Get(); score && data) score->SetText(util::FormatN0(data->Value()));
    if (_allowPerfectPulse) PlayFromStart(StageAnimator(_perfectState), _comboPulseAnimationName);
}

void GameScreen::UpdateProgressBar(FloatCallbackData* data) {
    if (engine::Slider* bar = _progressBar.Get(); bar && data) bar->SetValue(data->Value());
}

void GameScreen::OnPerfectMultiplierUpdated(IntCallbackData* data) {
    if (!data) return;
    const std::string text = "x" + util::FormatN0(data->Value());
    // All three badges get the text, whichever is showing, so the next one to appear already
    // carries the current value.
    for (const auto* label : {&_stage1MultiplierLabel, &_stage2MultiplierLabel, &_stage3MultiplierLabel})
        if (engine::Text* t = label->Get()) t->SetText(text);
}

// --- perfect stages

engine::Animator* GameScreen::StageAnimator(PerfectState state) const {
    switch (state) {
        case PerfectState::Stage1: return _stage1Animator.Get();
        case PerfectState::Stage2: return _stage2Animator.Get();
        case PerfectState::Stage3: return _stage3Animator.Get();
        case PerfectState::Default: break;
    }
    return nullptr;
}

// Swaps badges: the lower stage plays out while the new one comes in. The root is switched on
// first because OnAddedToStage left it hidden.
void GameScreen::ShowStage(PerfectState stage, engine::Object* root, engine::Animator* previous) {
    if (root) root->SetActive(true);
    PlayFromStart(previous, _comboOutAnimationName);
    // Set before the routine starts, which remembers this value to tell later whether its stage is
    // still the current one.
    _perfectState = stage;
    PlayFromStart(StageAnimator(stage), _comboInAnimationName);
    _allowPerfectPulse = false;
    StartRoutine(AllowPerfectPulseIn());
}

void GameScreen::OnPerfectStage1Triggered(CallbackData*) { ShowStage(PerfectState::Stage1, _stage1Root.Get(), nullptr); }
void GameScreen::OnPerfectStage2Triggered(CallbackData*) {
    ShowStage(PerfectState::Stage2, _stage2Root.Get(), _stage1Animator.Get());
}
void GameScreen::OnPerfectStage3Triggered(CallbackData*) {
    ShowStage(PerfectState::Stage3, _stage3Root.Get(), _stage2Animator.Get());
}

void GameScreen::OnPerfectReset(CallbackData*) {
    _allowPerfectPulse = false;
    // Must come before the state returns to Default, for which StageAnimator has no animator, or
    // the badge would not play out.
    PlayFromStart(StageAnimator(_perfectState), _comboOutAnimationName);  // the out state hides the badge
    _perfectState = PerfectState::Default;
}

// If Stage1 comes at 0 and Stage2 at 0.1 seconds, with a delay of 0.25 the first routine wakes at
// 0.25, finds Stage2 and does nothing; the second allows pulses at 0.35.
engine::Routine GameScreen::AllowPerfectPulseIn() {
    const PerfectState triggered = _perfectState;
    co_await engine::Delay{_comboInAnimationDuration};
    // A newer stage or a reset meanwhile keeps pulses blocked; the newer stage unblocks them.
    if (_perfectState == triggered) _allowPerfectPulse = true;
}

// --- leaving

void GameScreen::OnGameWon(CallbackData*) {
    _gameOutcome = GameOutcome::eWon;
    TryDismiss();
}
void GameScreen::OnGameLost(CallbackData*) {
    _gameOutcome = GameOutcome::eLost;
    TryDismiss();
}
void GameScreen::OnInGameReplay(CallbackData*) {
    _gameOutcome = GameOutcome::eReplay;
    TryDismiss();
}

// Lets one out animation start even if several end events arrive. It does not wait for ePresented,
// so a level lost during the in animation still dismisses the screen.
void GameScreen::TryDismiss() {
    if (_state == State::eDismissing || _state == State::eDismissed) return;
    _state = State::eDismissing;
    PlayFromStart(_animator, _screenOutAnimationName);
}

void GameScreen::GameScreenPresented() { _state = State::ePresented; }

// Raises the event instead of dismissing directly; this screen's own OnInGameReplay handler then
// sets the outcome and leaves. Presses before the screen is presented or once it is leaving are
// ignored.
void GameScreen::ReplayLevel() {
    if (_state == State::ePresented) screen_actions::Raise(&GameEventService::OnInGameReplay);
}

void GameScreen::PresentNextScreen() {
    ScreenManager& screens = ScreenManager::Instance();
    switch (_gameOutcome) {
        case GameOutcome::eWon: screens.Push("WinScreen"); break;
        case GameOutcome::eLost: screens.Push("LoseScreen"); break;
        default: screens.Push("MenuScreen"); break;
    }
}

void GameScreen::GameScreenDismissed() {
    _state = State::eDismissed;
    ScreenManager& screens = ScreenManager::Instance();
    // The flag decides which animation event brings the next screen. A template that sets it must
    // not also call PresentNextScreen, or the next screen would be requested twice.
    if (!_showNextScreenOnDismissed) {
        screens.Remove(ID);  // the next screen came with PresentNextScreen during the animation
        return;
    }
    switch (_gameOutcome) {
        case GameOutcome::eWon: screens.ReplaceAll("WinScreen"); break;
        case GameOutcome::eLost: screens.Push("LoseScreen"); break;  // this screen stays beneath
        default: screens.Push("MenuScreen"); break;
    }
}
