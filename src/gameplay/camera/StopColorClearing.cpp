/*
 * Starts a routine on the first tick that waits for one fixed step and then sets the camera's
 * clear flags to Nothing.
 */
#include "gameplay/camera/StopColorClearing.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"

void StopColorClearing::Register(engine::ComponentRegistry& registry) {
    registry.Register<StopColorClearing>("StopColorClearing");
}

void StopColorClearing::OnFirstTick() { StartRoutine(StopClearingAfterFixedStep()); }

engine::Routine StopColorClearing::StopClearingAfterFixedStep() {
    co_await engine::NextFixedStep{};
    // Looked up only after the wait; an object without a camera just logs a line.
    if (engine::Camera* camera = GetComponent<engine::Camera>())
        camera->SetClearFlags(engine::ClearFlags::Nothing);
    else
        engine::LogInfo("[StopColorClearing | Start] No camera on '{}'; nothing to stop clearing", GetObject().Name());
}
