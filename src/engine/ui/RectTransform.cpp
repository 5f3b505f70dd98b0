/*
 * Turns anchors, pivot, offsets and the object's Transform into a UiNode: a rectangle relative to
 * its pivot plus the matrix that carries it to canvas space. LayoutIn does the arithmetic for one
 * level, and Layout recurses up the parents to feed it. Size, corners and pointer conversion start
 * from a fresh Layout, so each such call costs a walk up the hierarchy.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

// The length is compared first, so reading the dot and the axis stays in bounds: "pivot.x" has 7
// characters, 5 + 2, with the dot at index 5.
bool SetVec2Channel(std::string_view channel, std::string_view name, Vec2& v, float value) {
    if (channel.size() != name.size() + 2 || !channel.starts_with(name) || channel[name.size()] != '.') return false;
    const char axis = channel.back();
    if (axis == 'x') v.x = value;
    else if (axis == 'y') v.y = value;
    else return false;
    return true;
}

void RectTransform::Stretch() {
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    _anchoredPosition = {};
    _sizeDelta = {};
}

// In a parent from x -100 to 100, anchors 0.25 and 0.75 with sizeDelta 20 give lo -50, hi 50 and a
// width of 120; a 0.5 pivot then puts the rectangle at x -60 to 60 about its own origin.
UiNode RectTransform::LayoutIn(const UiNode& parent) const {
    const UiRect& p = parent.rect;
    const Vec2 lo{p.x + _anchorMin.x * p.width, p.y + _anchorMin.y * p.height};
    const Vec2 hi{p.x + _anchorMax.x * p.width, p.y + _anchorMax.y * p.height};
    const Vec2 size = (hi - lo) + _sizeDelta;
    const Vec2 reference{lo.x + (hi.x - lo.x) * _pivot.x, lo.y + (hi.y - lo.y) * _pivot.y};

    const Transform& t = GetTransform();
    const Vec3 offset = t.LocalPosition();
    const Vec2 pivotAt = reference + _anchoredPosition + Vec2{offset.x, offset.y};
    const Vec3 scale = t.LocalScale();
    // Just x and y of the turned axes are used, so a 60 degree turn about y shows the rectangle at
    // half width.
    const Vec3 right = Rotate(t.LocalRotation(), {1, 0, 0});
    const Vec3 up = Rotate(t.LocalRotation(), {0, 1, 0});
    const Affine2 local{right.x * scale.x, right.y * scale.x, up.x * scale.y, up.y * scale.y, pivotAt.x, pivotAt.y};

    // Starting from a copy hands down whatever else the parent node carries.
    UiNode node = parent;
    node.rect = {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
    node.toCanvas = parent.toCanvas * local;
    return node;
}

// The nearest ancestor with a root canvas or a RectTransform is the parent; those with neither are
// skipped. The canvas is tested first, so it wins when one object has both.
UiNode RectTransform::Layout() const {
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->IsRoot()) return canvas->RootNode();
    for (const Object* o = GetObject().Parent(); o; o = o->Parent()) {
        if (const Canvas* canvas = o->GetComponent<Canvas>(); canvas && canvas->IsRoot()) return LayoutIn(canvas->RootNode());
        if (const RectTransform* rt = o->GetComponent<RectTransform>()) return LayoutIn(rt->Layout());
    }
    // Outside any canvas: lay out inside an empty rectangle at the origin.
    return LayoutIn(UiNode{});
}

// The anchors' span stays fixed, so size and sizeDelta change by the same amount: going from 120
// to 150 turns a sizeDelta of 20 into 50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const float current = axis == Axis::Horizontal ? Size().x : Size().y;
    if (axis == Axis::Horizontal) _sizeDelta.x += size - current;
    else _sizeDelta.y += size - current;
}

std::array<Vec2, 4> RectTransform::CanvasCorners() const {
    const UiNode node = Layout();
    const UiRect& r = node.rect;
    return {node.toCanvas.Apply(r.Min()), node.toCanvas.Apply({r.XMax(), r.y}), node.toCanvas.Apply(r.Max()),
            node.toCanvas.Apply({r.x, r.YMax()})};
}

std::array<Vec2, 4> RectTransform::WorldCorners() const {
    const UiNode node = Layout();
    const Affine2 m = node.ToScreen();
    const UiRect& r = node.rect;
    return {m.Apply(r.Min()), m.Apply({r.XMax(), r.y}), m.Apply(r.Max()), m.Apply({r.x, r.YMax()})};
}

bool RectTransform::ScreenToLocal(Vec2 screen, Vec2& local) const {
    Affine2 inverse;
    if (!Layout().ToScreen().Inverse(inverse)) return false;
    local = inverse.Apply(screen);
    return true;
}

bool RectTransform::SetAnimatedChannel(std::string_view channel, float value) {
    return SetVec2Channel(channel, "anchoredPosition", _anchoredPosition, value) ||
           SetVec2Channel(channel, "sizeDelta", _sizeDelta, value) ||
           SetVec2Channel(channel, "anchorMin", _anchorMin, value) ||
           SetVec2Channel(channel, "anchorMax", _anchorMax, value) || SetVec2Channel(channel, "pivot", _pivot, value);
}

void RectTransform::Register(ComponentRegistry& registry) {
    registry.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::_anchorMin)
        .Field("anchorMax", &RectTransform::_anchorMax)
        .Field("pivot", &RectTransform::_pivot)
        .Field("anchoredPosition", &RectTransform::_anchoredPosition)
        .Field("sizeDelta", &RectTransform::_sizeDelta);
}

}  // namespace engine
