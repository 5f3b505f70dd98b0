/*
 * Sets a camera's orthographic size once, at creation, from the screen's height / width ratio.
 * OnCreate turns the configured designs for landscape, picks the tablet one when IsTabletAspect
 * accepts the ratio, and passes it to OrthographicSizeFor, whose result goes to the camera. The
 * two static helpers use no member state, so they can be called on their own.
 */
#include "device/VantorelOrthographicCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScreenInfo.h"

#include <utility>

namespace Vantorel {

void VantorelOrthographicCamera::Register(engine::ComponentRegistry& registry) {
    registry.Register<VantorelOrthographicCamera>("VantorelOrthographicCamera")
        .Field("_designResolution", &VantorelOrthographicCamera::_designResolution)
        .Field("_tabletDesignResolution", &VantorelOrthographicCamera::_tabletDesignResolution)
        .Field("_designSize", &VantorelOrthographicCamera::_designSize)
        .Field("_orientation", &VantorelOrthographicCamera::_orientation)
        .Field("_scalingPolicy", &VantorelOrthographicCamera::_scalingPolicy);
}

// An inclusive band of 0.005 on each side of 4/3, about 1.3283 to 1.3383: 1024 / 768 passes, 960 /
// 640 = 1.5 does not.
bool VantorelOrthographicCamera::IsTabletAspect(float aspect) {
    return aspect >= kIpadAspect - kAspectSlack * 0.5f && aspect <= kIpadAspect + kAspectSlack * 0.5f;
}

float VantorelOrthographicCamera::OrthographicSizeFor(float aspect, engine::Vec2 design, float designSize,
                                                      eScalingPolicy policy) {
    if (policy == eScalingPolicy::eFixedHeight) return design.y * 0.5f;
    // Scaling by screen aspect over design aspect keeps the visible width constant: with 640 x 960
    // and 15.63, a screen of 1.5 gets 15.63 and one of 16:9 upright gets 1.778 * 15.63 / 1.5 =
    // 18.52.
    return aspect * designSize / (design.y / design.x);
}

void VantorelOrthographicCamera::OnCreate() {
    _camera = GetComponent<engine::Camera>();
    engine::Camera* camera = _camera.Get();
    if (!camera) {
        engine::LogError("[VantorelOrthographicCamera | OnCreate] '{}' has no camera", GetObject().Name());
        return;
    }
    camera->SetProjection(engine::Projection::Orthographic);

    const engine::ScreenInfo& screen = engine::ScreenInfo::Of(GetEngine());
    const float width = screen.Width();
    const float height = screen.Height();
    const float aspect = height / width;
    engine::LogInfo("Screen size: {}, {}", static_cast<int>(width), static_cast<int>(height));
    engine::LogInfo("Aspect: {}", aspect);

    // The swap changes the members themselves, so a second run would turn the designs back.
    if (_orientation == eOrientation::eLandscape) {
        engine::LogInfo("Switching to landscape");
        std::swap(_designResolution.x, _designResolution.y);
        std::swap(_tabletDesignResolution.x, _tabletDesignResolution.y);
    }
    engine::Vec2 design = _designResolution;
    if (IsTabletAspect(aspect)) {
        engine::LogInfo("iPad-ish");
        design = _tabletDesignResolution;
    } else {
        engine::LogInfo("Phone");
    }
    const float size = OrthographicSizeFor(aspect, design, _designSize, _scalingPolicy);
    camera->SetOrthographicSize(size);
    engine::LogInfo("Ortho size: {}", size);
}

}  // namespace Vantorel
