#pragma once
// Flashes its object's colour to `_flashColour` and back, then removes itself. The colour
// is a UI graphic's colour, or else the colour of the mesh renderer's material (made the
// renderer's own first, so objects sharing the material do not flash along).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

#include <optional>

namespace engine {
class ComponentRegistry;
}

class FlashColour final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    void Init(float time, engine::Color colour);
    // Restarts the flash with length `time`, from the colour it started from.
    void ShowFlash(float time);

    // Configuration (template data).
    float _time = 0.25f;
    engine::Color _flashColour{1, 1, 1, 1};

protected:
    void OnCreate() override;

private:
    engine::Routine Flash(float time);
    std::optional<engine::Color> CurrentColour() const;
    void SetColour(engine::Color colour);

    engine::RoutineId _flash = 0;
    std::optional<engine::Color> _defaultColour;  // while a flash runs
    bool _ownMaterial = false;
};
