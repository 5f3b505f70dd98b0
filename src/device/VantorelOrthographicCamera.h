#pragma once
// Fits the orthographic camera on its object to the screen's aspect ratio from a design
// resolution, with a second design for tablet-shaped (4:3) screens. Runs once, on creation.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace engine {
class Camera;
class ComponentRegistry;
}  // namespace engine

namespace Vantorel {

class VantorelOrthographicCamera final : public engine::Component {
public:
    enum class eOrientation : std::int32_t { ePortrait = 0, eLandscape = 1 };
    enum class eScalingPolicy : std::int32_t { eFixedWidth = 0, eFixedHeight = 1 };

    static constexpr float kIpadAspect = 4.0f / 3.0f;
    static constexpr float kAspectSlack = 0.01f;

    static void Register(engine::ComponentRegistry& registry);

    // a = height / width; a tablet is within half the slack of 4:3.
    static bool IsTabletAspect(float aspect);
    // Half the visible height for screen aspect `aspect` (height / width) and design `design`.
    static float OrthographicSizeFor(float aspect, engine::Vec2 design, float designSize, eScalingPolicy policy);

    // Configuration (template data).
    engine::Vec2 _designResolution{640, 960};
    engine::Vec2 _tabletDesignResolution{768, 1024};
    float _designSize = 15.63f;
    eOrientation _orientation = eOrientation::ePortrait;
    eScalingPolicy _scalingPolicy = eScalingPolicy::eFixedWidth;

protected:
    // No immediate-mode hook: the overlay pass skips it.
    void OnCreate() override;

private:
    engine::Handle<engine::Camera> _camera;
};

}  // namespace Vantorel
