#include "app/lib/ScreenshotAutopilot.h"

#include "engine/core/Engine.h"
#include "foundation/core/events/GameEventService.h"
#include "foundation/core/services/ServiceManager.h"
#include "gameplay/collaborators/DriveSystem.h"
#include "gameplay/level/LevelManager.h"

namespace app {

void ScreenshotAutopilot::BeforeFrame() {
    if (!levels_) levels_ = engine_.FindComponent<LevelManager>();
    LevelManager* levels = levels_.Get();
    DriveSystem* car = levels ? levels->Car() : nullptr;
    if (car != car_.Get()) {
        autopilot_.Release(input_);
        car_ = car;
        framesWithCar_ = 0;
        if (car) autopilot_.Plan(levels->CurrentPaintBalls(), *car);
    }
    if (!car) return;
    // The car listens for the start from its first tick on; one frame later it has had it.
    if (++framesWithCar_ == 2 && !car->MotorOn() && !car->NextTouchTurnsMotorOn())
        if (auto* events = Vantorel::GetService<GameEventService>()) events->OnStartGame.Call(nullptr);
    autopilot_.Update(*car, input_);
}

}  // namespace app
