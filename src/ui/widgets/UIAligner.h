#pragma once
// Places its object between two anchor objects on chosen axes, at a bias along the span,
// optionally scaling it to fill the span. Runs once, before the first tick.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace engine {
class ComponentRegistry;
class Object;
}  // namespace engine

class UIAligner final : public engine::Component {
public:
    enum class AlignAxis : std::int32_t { Undefined = 0, X = 1, Y = 2, Z = 3, XY = 4, XZ = 5, YZ = 6, XYZ = 7 };

    static void Register(engine::ComponentRegistry& registry);
    // Whether `axis` (0 x, 1 y, 2 z) is one of `align`'s.
    static bool Includes(AlignAxis align, int axis);

    // Configuration (template data). Anchors share the object's parent.
    AlignAxis _alignAxis = AlignAxis::Undefined;
    engine::Handle<engine::Object> _xAnchor1, _xAnchor2;
    engine::Handle<engine::Object> _yAnchor1, _yAnchor2;
    engine::Handle<engine::Object> _zAnchor1, _zAnchor2;
    float _biasX = 0.5f, _biasY = 0.5f, _biasZ = 0.5f;
    bool _scaleToFit = false;
    float _minScaleToFit = -1;  // negative: no limit
    float _maxScaleToFit = -1;
    engine::Vec3 _bounds{};  // the measured size

protected:
    void OnFirstTick() override;

private:
    void Measure();
    void Align(int axis);
};
