#pragma once
// On each paint-ball trigger of a track (tag "SplatIt"). A burst ball is deactivated.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class ComponentRegistry;
}

class PaintBall final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    // The ball at which the car starts, facing the ball's up direction.
    bool IsStartSplat() const { return _isStartSplat; }
    // Bursting deactivates the ball's object; the scoring counts inactive balls as burst.
    void Burst() { GetObject().SetActive(false); }
    bool IsBurst() const { return !GetObject().ActiveSelf(); }

    bool _isStartSplat = false;
};
