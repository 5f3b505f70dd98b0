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

    ScaleMode Mode() const { return _mode; }
    void SetMode(ScaleMode mode) { _mode = mode; }
    Vec2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vec2 resolution) { _referenceResolution = resolution; }
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match) { _match = Clamp01(match); }
    float ConstantScaleFactor() const { return _constantScale; }
    void SetConstantScaleFactor(float scale) { _constantScale = scale; }

    // Screen pixels per canvas unit for a screen of `screen` pixels; 1 for a bad configuration.
    float ComputeScaleFactor(Vec2 screen) const;

    static void Register(ComponentRegistry& registry);

private:
    ScaleMode _mode = ScaleMode::ScaleWithScreenSize;
    Vec2 _referenceResolution{1080, 1920};
    float _match = 0.5f;
    float _constantScale = 1;
};

}  // namespace engine
