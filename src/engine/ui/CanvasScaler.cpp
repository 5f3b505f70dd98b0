/*
 * Turns a screen size into pixels per canvas unit, either as a fixed factor or from the ratios to
 * a reference resolution.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/Templates.h"

#include <cmath>

namespace engine {

float CanvasScaler::ComputeScaleFactor(Vec2 screen) const {
    if (_mode == ScaleMode::ConstantPixelSize) return _constantScale > 0 ? _constantScale : 1.0f;
    // The negated comparisons also reject NaN, which keeps the logarithms and divisions below
    // defined.
    if (!(_referenceResolution.x > 0) || !(_referenceResolution.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1;
    const float logWidth = std::log2(screen.x / _referenceResolution.x);
    const float logHeight = std::log2(screen.y / _referenceResolution.y);
    // For 2160x1920 against 1080x1920 at match 0.5, the logs 1 and 0 blend to 0.5, giving about
    // 1.41.
    return std::exp2(Lerp(logWidth, logHeight, Clamp01(_match)));
}

void CanvasScaler::Register(ComponentRegistry& registry) {
    registry.Register<CanvasScaler>("CanvasScaler")
        .Field("uiScaleMode", &CanvasScaler::_mode)
        .Field("referenceResolution", &CanvasScaler::_referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::_match)
        .Field("scaleFactor", &CanvasScaler::_constantScale);
}

}  // namespace engine
