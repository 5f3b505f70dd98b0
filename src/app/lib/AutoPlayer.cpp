#include "app/lib/AutoPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/car/DriveSystem.h"
#include "gameplay/level/LevelManager.h"
#include "platform/mediation/TestAdView.h"
#include "ui/popups/Popup.h"
#include "ui/popups/PopupController.h"
#include "ui/screenstack/ScreenManager.h"
#include "screens/GameScreen.h"
#include "screens/LoseScreen.h"
#include "screens/MenuScreen.h"
#include "screens/WinScreen.h"
#include "ui/widgets/ButtonPressedState.h"
#include "ui/widgets/CountIntUp.h"

namespace app {
namespace {
// A screen is given time to come in before it is touched, and taps are spaced so that each
// lands on the state the previous one led to (the win screen's skip, then its moving on).
constexpr int kSettleFrames = 40;
constexpr int kTapGapFrames = 45;
// The win screen is left alone until its presentation (the count-up among it) has played out,
// so a demo shows it; a template that never gets there is tapped on after this long.
constexpr int kWinPresentationLimitFrames = 600;

bool WinPresentationDone(const WinScreen& screen) {
    const CountIntUp* score = screen._scoreLabel.Get();
    return screen.CurrentTouchResult() == WinScreen::TouchResult::eMoveOn && !(score && score->IsCounting());
}
}  // namespace

void AutoPlayer::BeforeFrame() {
    if (_releaseNextFrame) {
        _input.ScriptPointerUp();
        _releaseNextFrame = false;
        _framesSinceTap = 0;
        return;
    }
    ++_framesSinceTap;
    Vantorel::ScreenBase* top = Vantorel::ScreenManager::Instance().CurrentScreen();
    _framesOnScreen = top == _lastScreen ? _framesOnScreen + 1 : 0;
    // What it sees, on the game clock, so a run's log lines up with its recorded sound.
    if (top != _lastScreen && top)
        engine::LogInfo("[AutoPlayer | Screen] {} at {:.3f} game seconds", top->ScreenId(), _engine.GetTime().GameTime());
    _lastScreen = top;
    if (!_levels) _levels = _engine.FindComponent<LevelManager>();

    // An ad over the game: its close button is tapped once it shows, as a player would.
    if (const platform::TestAdView* ads = platform::TestAdView::Instance();
        ads && ads->Creative() && ads->Creative()->ActiveInHierarchy()) {
        _autopilot.Release(_input);
        if (_framesSinceTap >= kTapGapFrames) Tap(ads->VisibleCloseButton());
        return;
    }

    // A popup over everything, the terms before the first screen included: a player who came
    // to play accepts the terms and turns other popups down.
    if (Vantorel::Popup* popup = Vantorel::PopupController::GetInstance().GetCurrentPopup()) {
        _autopilot.Release(_input);
        if (_framesSinceTap < kTapGapFrames) return;
        engine::Object& root = popup->GetObject();
        engine::Object* button = root.FindChild("SafeAreaContent/Panel/AcceptButton");
        if (!button) button = root.FindChild("SafeAreaContent/Panel/CancelButton");
        if (button) Tap(button);
        return;
    }
    if (top && top->ScreenId() == GameScreen::ID) {
        if (LevelManager* levels = _levels.Get()) Drive(*levels);
        return;
    }
    _autopilot.Release(_input);
    if (!top || _framesOnScreen < kSettleFrames || _framesSinceTap < kTapGapFrames) return;

    const std::string id = top->ScreenId();
    if (id == MenuScreen::ID) {
        if (const ButtonPressedState* start = static_cast<MenuScreen*>(top)->_startLevelButton.Get())
            Tap(&start->GetObject());
    } else if (id == WinScreen::ID) {
        if (WinPresentationDone(*static_cast<WinScreen*>(top)) || _framesOnScreen >= kWinPresentationLimitFrames)
            TapChild(top->GetObject(), "SafeArea/Hint");
    } else if (id == LoseScreen::ID) {
        TapChild(top->GetObject(), "SafeArea/RetryButton");
    }
}

void AutoPlayer::Drive(LevelManager& levels) {
    DriveSystem* car = levels.Car();
    if (car != _car.Get()) {
        _autopilot.Release(_input);
        _car = car;
        if (car) _autopilot.Plan(levels.CurrentPaintBalls(), *car, static_cast<std::uint32_t>(levels.LevelNumber()));
    }
    if (car) _autopilot.Update(*car, _input);
}

void AutoPlayer::TapChild(const engine::Object& root, std::string_view path) { Tap(root.FindChild(path)); }

void AutoPlayer::Tap(const engine::Object* target) {
    const engine::RectTransform* rect = target ? target->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !target->ActiveInHierarchy()) return;
    const auto corners = rect->WorldCorners();
    engine::LogInfo("[AutoPlayer | Tap] {} at {:.3f} game seconds", target->Name(), _engine.GetTime().GameTime());
    _input.ScriptPointerDown({(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
    _releaseNextFrame = true;
}

}  // namespace app
