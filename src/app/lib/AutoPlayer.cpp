#include "app/lib/AutoPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/car/DriveSystem.h"
#include "gameplay/level/LevelManager.h"
#include "ui/popups/Popup.h"
#include "ui/popups/PopupController.h"
#include "ui/screenstack/ScreenManager.h"
#include "screens/GameScreen.h"
#include "screens/LoseScreen.h"
#include "screens/MenuScreen.h"
#include "screens/WinScreen.h"
#include "ui/widgets/ButtonPressedState.h"

namespace app {
namespace {
// A screen is given time to come in before it is touched, and taps are spaced so that each
// lands on the state the previous one led to (the win screen's skip, then its moving on).
constexpr int kSettleFrames = 40;
constexpr int kTapGapFrames = 45;
}  // namespace

void AutoPlayer::BeforeFrame() {
    if (releaseNextFrame_) {
        input_.ScriptPointerUp();
        releaseNextFrame_ = false;
        framesSinceTap_ = 0;
        return;
    }
    ++framesSinceTap_;
    Vantorel::ScreenBase* top = Vantorel::ScreenManager::Instance().CurrentScreen();
    framesOnScreen_ = top == lastScreen_ ? framesOnScreen_ + 1 : 0;
    lastScreen_ = top;
    if (!levels_) levels_ = engine_.FindComponent<LevelManager>();

    if (top && top->ScreenId() == GameScreen::ID) {
        if (LevelManager* levels = levels_.Get()) Drive(*levels);
        return;
    }
    autopilot_.Release(input_);
    if (!top || framesOnScreen_ < kSettleFrames || framesSinceTap_ < kTapGapFrames) return;

    if (Vantorel::Popup* popup = Vantorel::PopupController::GetInstance().GetCurrentPopup()) {
        if (engine::Object* cancel = popup->GetObject().FindChild("SafeAreaContent/Panel/CancelButton")) Tap(cancel);
        return;
    }
    const std::string id = top->ScreenId();
    if (id == MenuScreen::ID) {
        if (const ButtonPressedState* start = static_cast<MenuScreen*>(top)->_startLevelButton.Get())
            Tap(&start->GetObject());
    } else if (id == WinScreen::ID) {
        TapChild(top->GetObject(), "SafeArea/Hint");
    } else if (id == LoseScreen::ID) {
        TapChild(top->GetObject(), "SafeArea/RetryButton");
    }
}

void AutoPlayer::Drive(LevelManager& levels) {
    DriveSystem* car = levels.Car();
    if (car != car_.Get()) {
        autopilot_.Release(input_);
        car_ = car;
        if (car) autopilot_.Plan(levels.CurrentPaintBalls(), *car);
    }
    if (car) autopilot_.Update(*car, input_);
}

void AutoPlayer::TapChild(const engine::Object& root, std::string_view path) { Tap(root.FindChild(path)); }

void AutoPlayer::Tap(const engine::Object* target) {
    const engine::RectTransform* rect = target ? target->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !target->ActiveInHierarchy()) return;
    const auto corners = rect->WorldCorners();
    input_.ScriptPointerDown({(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
    releaseNextFrame_ = true;
}

}  // namespace app
