#include "engine/ui/CanvasScaler.h"

#include "engine/core/Templates.h"

#include <cmath>

namespace engine {

float CanvasScaler::ComputeScaleFactor(Vec2 screen) const {
    if (mode_ == ScaleMode::ConstantPixelSize) return constantScale_ > 0 ? constantScale_ : 1.0f;
    if (!(referenceResolution_.x > 0) || !(referenceResolution_.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1;
    const float logWidth = std::log2(screen.x / referenceResolution_.x);
    const float logHeight = std::log2(screen.y / referenceResolution_.y);
    return std::exp2(Lerp(logWidth, logHeight, Clamp01(match_)));
}

void CanvasScaler::Register(ComponentRegistry& registry) {
    registry.Register<CanvasScaler>("CanvasScaler")
        .Field("uiScaleMode", &CanvasScaler::mode_)
        .Field("referenceResolution", &CanvasScaler::referenceResolution_)
        .Field("matchWidthOrHeight", &CanvasScaler::match_)
        .Field("scaleFactor", &CanvasScaler::constantScale_);
}

}  // namespace engine
