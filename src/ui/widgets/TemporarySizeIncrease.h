#pragma once
// Pulses its object's scale up by a factor and back, a number of times, then restores the
// starting scale and removes itself.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

#include <cstdint>

namespace engine {
class ComponentRegistry;
}

class TemporarySizeIncrease final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    // Starts the pulses; an object that is not itself active just loses the component.
    void Init(float scaleMod, float timeToScale);

    // Configuration (template data).
    engine::Vec3 _originalScale{1, 1, 1};
    engine::Vec3 _increasedScale{1, 1, 1};
    float _increasedScaleFactor = 1.1f;
    bool _originalScaleSet = false;
    float _timeToScale = 0.25f;  // one pulse, up and down
    std::int32_t _numScalesTodo = 1;

protected:
    // No immediate-mode hook: the overlay pass skips it.
    void OnDestroy() override;

private:
    engine::Routine Pulse();
};
