/*
 * Places an object between pairs of anchors, once, on the first tick. For each chosen axis,
 * Measure writes the object's size to _bounds and Align reads it to scale, if asked, and to set
 * that one coordinate. Positions are read and written through LocalPlacement, so rectangles and
 * plain objects are handled alike.
 */
#include "ui/widgets/UIAligner.h"

#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Matrix.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/LocalPlacement.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Returns a reference so that Align can write a single coordinate. An axis other than 0 or 1 means
// z.
float& AxisOf(engine::Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
float AxisOf(const engine::Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// The world box around every mesh renderer's mesh box; false when there is none.
bool RendererBounds(const engine::Object& object, engine::Vec3& size) {
    std::vector<engine::MeshRenderer*> renderers;
    object.GetComponentsInChildren(renderers, /*includeInactive=*/true);
    constexpr float kBig = std::numeric_limits<float>::max();
    // Starts inside out, so the first corner sets both ends.
    engine::Vec3 lo{kBig, kBig, kBig}, hi{-kBig, -kBig, -kBig};
    bool any = false;
    for (const engine::MeshRenderer* renderer : renderers) {
        const engine::Mesh* mesh = renderer->GetMesh();
        if (!mesh) continue;
        any = true;
        const engine::Mat4 world = engine::WorldMatrix(renderer->GetTransform());
        const engine::Vec3 centre = mesh->BoundsCentre(), half = mesh->BoundsSize() * 0.5f;
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of corner choose the signs: 5 is +x, -y, +z. All eight are needed,
            // because a rotation can make any of them the outermost.
            const engine::Vec3 local{centre.x + ((corner & 1) ? half.x : -half.x),
                                     centre.y + ((corner & 2) ? half.y : -half.y),
                                     centre.z + ((corner & 4) ? half.z : -half.z)};
            const engine::Vec3 p = engine::TransformPoint(world, local);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
    // Without a mesh, size keeps its value and the caller can measure another way.
    if (any) size = hi - lo;
    return any;
}

}  // namespace

void UIAligner::Register(engine::ComponentRegistry& registry) {
    registry.Register<UIAligner>("UIAligner")
        .Field("_alignAxis", &UIAligner::_alignAxis)
        .Field("_xAnchor1", &UIAligner::_xAnchor1)
        .Field("_xAnchor2", &UIAligner::_xAnchor2)
        .Field("_yAnchor1", &UIAligner::_yAnchor1)
        .Field("_yAnchor2", &UIAligner::_yAnchor2)
        .Field("_zAnchor1", &UIAligner::_zAnchor1)
        .Field("_zAnchor2", &UIAligner::_zAnchor2)
        .Field("_biasX", &UIAligner::_biasX)
        .Field("_biasY", &UIAligner::_biasY)
        .Field("_biasZ", &UIAligner::_biasZ)
        .Field("_scaleToFit", &UIAligner::_scaleToFit)
        .Field("_minScaleToFit", &UIAligner::_minScaleToFit)
        .Field("_maxScaleToFit", &UIAligner::_maxScaleToFit)
        .Field("_bounds", &UIAligner::_bounds);
}

bool UIAligner::Includes(AlignAxis align, int axis) {
    switch (align) {
        case AlignAxis::X: return axis == 0;
        case AlignAxis::Y: return axis == 1;
        case AlignAxis::Z: return axis == 2;
        // Pairs are tested by the axis they leave out: XZ holds for 0 and 2 but not for 1.
        case AlignAxis::XY: return axis != 2;
        case AlignAxis::XZ: return axis != 1;
        case AlignAxis::YZ: return axis != 0;
        case AlignAxis::XYZ: return true;
        case AlignAxis::Undefined: break;
    }
    return false;
}

void UIAligner::OnFirstTick() {
    // Happens even when no axis is chosen. The first measurement is therefore taken at scale 1.
    GetTransform().SetLocalScale({1, 1, 1});
    for (int axis = 0; axis < 3; ++axis) {
        if (!Includes(_alignAxis, axis)) continue;
        Measure();
        Align(axis);
    }
}

// Meshes take precedence over the rectangle. With neither, _bounds keeps its earlier value, at
// first the configured one.
void UIAligner::Measure() {
    if (RendererBounds(GetObject(), _bounds)) return;
    if (const auto* rect = GetComponent<engine::RectTransform>()) {
        const engine::Vec2 size = rect->Size();
        const engine::Vec3 scale = GetTransform().LocalScale();
        // A rectangle has no depth, so its z size is 0.
        _bounds = {size.x * scale.x, size.y * scale.y, 0};
    }
}

void UIAligner::Align(int axis) {
    // Pointers to the handles, so the pair can be picked by axis number without copying them.
    const engine::Handle<engine::Object>* anchors[3][2] = {
        {&_xAnchor1, &_xAnchor2}, {&_yAnchor1, &_yAnchor2}, {&_zAnchor1, &_zAnchor2}};
    const engine::Object* first = anchors[axis][0]->Get();
    const engine::Object* second = anchors[axis][1]->Get();
    // A missing anchor leaves both scale and position on this axis alone.
    if (!first || !second) return;
    const float from = AxisOf(LocalPlacement(*first), axis);
    const float span = AxisOf(LocalPlacement(*second), axis) - from;
    if (_scaleToFit) {
        const float size = AxisOf(_bounds, axis);
        // A span of 300 over a size of 100 gives 3. A size of 0 cannot be stretched, so it gives
        // 1.
        float s = size != 0 ? span / size : 1;
        if (_minScaleToFit >= 0) s = std::max(s, _minScaleToFit);
        // Applied after the minimum, so the maximum wins if they conflict: limits of 2 and 1 give
        // 1.
        if (_maxScaleToFit >= 0) s = std::min(s, _maxScaleToFit);
        GetTransform().SetLocalScale({s, s, s});
        // The new scale changes the size, and the position below needs the new one.
        Measure();
    }
    const float bias = axis == 0 ? _biasX : (axis == 1 ? _biasY : _biasZ);
    const float size = AxisOf(_bounds, axis);
    engine::Vec3 position = LocalPlacement(GetObject());
    // Takes the position as the object's centre. From 10 with span 100 and size 20, bias 0 gives
    // 20, 0.5 gives 60 and 1 gives 100: flush with the first anchor, midway, flush with the
    // second.
    AxisOf(position, axis) = from + size / 2 + (span - size) * bias;
    SetLocalPlacement(GetObject(), position);
}
