#include "engine/ui/RectTransform.h"

#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

bool SetVec2Channel(std::string_view channel, std::string_view name, Vec2& v, float value) {
    if (channel.size() != name.size() + 2 || !channel.starts_with(name) || channel[name.size()] != '.') return false;
    const char axis = channel.back();
    if (axis == 'x') v.x = value;
    else if (axis == 'y') v.y = value;
    else return false;
    return true;
}

void RectTransform::Stretch() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    anchoredPosition_ = {};
    sizeDelta_ = {};
}

UiNode RectTransform::LayoutIn(const UiNode& parent) const {
    const UiRect& p = parent.rect;
    const Vec2 lo{p.x + anchorMin_.x * p.width, p.y + anchorMin_.y * p.height};
    const Vec2 hi{p.x + anchorMax_.x * p.width, p.y + anchorMax_.y * p.height};
    const Vec2 size = (hi - lo) + sizeDelta_;
    const Vec2 reference{lo.x + (hi.x - lo.x) * pivot_.x, lo.y + (hi.y - lo.y) * pivot_.y};

    const Transform& t = GetTransform();
    const Vec3 offset = t.LocalPosition();
    const Vec2 pivotAt = reference + anchoredPosition_ + Vec2{offset.x, offset.y};
    const Vec3 scale = t.LocalScale();
    const Vec3 right = Rotate(t.LocalRotation(), {1, 0, 0});
    const Vec3 up = Rotate(t.LocalRotation(), {0, 1, 0});
    const Affine2 local{right.x * scale.x, right.y * scale.x, up.x * scale.y, up.y * scale.y, pivotAt.x, pivotAt.y};

    UiNode node = parent;
    node.rect = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    node.toCanvas = parent.toCanvas * local;
    return node;
}

UiNode RectTransform::Layout() const {
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->IsRoot()) return canvas->RootNode();
    for (const Object* o = GetObject().Parent(); o; o = o->Parent()) {
        if (const Canvas* canvas = o->GetComponent<Canvas>(); canvas && canvas->IsRoot()) return LayoutIn(canvas->RootNode());
        if (const RectTransform* rt = o->GetComponent<RectTransform>()) return LayoutIn(rt->Layout());
    }
    // Outside any canvas: lay out inside an empty rectangle at the origin.
    return LayoutIn(UiNode{});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const float current = axis == Axis::Horizontal ? Size().x : Size().y;
    if (axis == Axis::Horizontal) sizeDelta_.x += size - current;
    else sizeDelta_.y += size - current;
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
    return SetVec2Channel(channel, "anchoredPosition", anchoredPosition_, value) ||
           SetVec2Channel(channel, "sizeDelta", sizeDelta_, value) ||
           SetVec2Channel(channel, "anchorMin", anchorMin_, value) ||
           SetVec2Channel(channel, "anchorMax", anchorMax_, value) || SetVec2Channel(channel, "pivot", pivot_, value);
}

void RectTransform::Register(ComponentRegistry& registry) {
    registry.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("pivot", &RectTransform::pivot_)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_)
        .Field("sizeDelta", &RectTransform::sizeDelta_);
}

}  // namespace engine
