#pragma once
// On each paint-ball trigger of a track (tag "SplatIt"). A burst ball is deactivated.
#include "engine/core/Component.h"

namespace engine {
class ComponentRegistry;
}

class PaintBall final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    // The ball at which the car starts, facing the ball's up direction.
    bool IsStartSplat() const { return _isStartSplat; }

    bool _isStartSplat = false;
};
