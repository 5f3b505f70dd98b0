/*
 * Adds a small turn each frame, the rate times the frame time, so the speed does not depend on
 * frame rate. The result is normalized so that rounding errors do not build up in the stored
 * rotation.
 */
#include "ui/widgets/ConstantRotation.h"

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

void ConstantRotation::Register(engine::ComponentRegistry& registry) {
    registry.Register<ConstantRotation>("ConstantRotation").Field("rotationPerSecond", &ConstantRotation::rotationPerSecond);
}

void ConstantRotation::OnFrame() {
    engine::Transform& transform = GetTransform();
    const float dt = GetEngine().GetTime().DeltaTime();
    // Multiplied on the right: about the object's own axes.
    transform.SetLocalRotation(engine::Normalized(transform.LocalRotation() * engine::Quat::Euler(rotationPerSecond * dt)));
}
