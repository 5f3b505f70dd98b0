#pragma once
// On the paint camera: after its first fixed step the camera on this object clears nothing
// (neither colour nor depth) before drawing, so its target keeps every splat drawn into it.
#include "engine/core/Component.h"

namespace engine {
class ComponentRegistry;
}

class StopColorClearing final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

protected:
    void OnFirstTick() override;

private:
    engine::Routine StopClearingAfterFixedStep();
};
