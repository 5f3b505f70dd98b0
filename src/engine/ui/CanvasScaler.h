#pragma once
// Computes a canvas's scale factor from the screen size. ScaleWithScreenSize blends the
// width ratio and the height ratio to a reference resolution in log space:
// match 0 follows the width, 1 the height, 0.5 the geometric mean.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

class ComponentRegistry;

class CanvasScaler : public Component {
public:
    enum class ScaleMode : std::int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    ScaleMode Mode() const { return mode_; }
    void SetMode(ScaleMode mode) { mode_ = mode; }
    Vec2 ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vec2 resolution) { referenceResolution_ = resolution; }
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match) { match_ = Clamp01(match); }
    float ConstantScaleFactor() const { return constantScale_; }
    void SetConstantScaleFactor(float scale) { constantScale_ = scale; }

    // Screen pixels per canvas unit for a screen of `screen` pixels; 1 for a bad configuration.
    float ComputeScaleFactor(Vec2 screen) const;

    static void Register(ComponentRegistry& registry);

private:
    ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution_{1080, 1920};
    float match_ = 0.5f;
    float constantScale_ = 1;
};

}  // namespace engine
