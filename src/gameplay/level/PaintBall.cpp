/*
 * Registers the paint ball component, with its start-splat flag as a configurable field.
 */
#include "gameplay/level/PaintBall.h"

#include "engine/core/Templates.h"

void PaintBall::Register(engine::ComponentRegistry& registry) {
    registry.Register<PaintBall>("PaintBall").Field("_isStartSplat", &PaintBall::_isStartSplat);
}
