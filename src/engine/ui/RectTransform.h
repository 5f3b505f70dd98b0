#pragma once
// A UI rectangle laid out inside its parent's rectangle.
//
// The anchors (0..1 of the parent's rectangle) give a reference area; sizeDelta is how much
// larger than that area the rectangle is, and anchoredPosition places the pivot relative
// to the anchors' reference point (the pivot's place between them). With both anchors at
// one point sizeDelta is simply the size.
//
// The object's Transform adds to this: its local scale and rotation turn the rectangle
// about its pivot, and its local position (normally zero) offsets the pivot.
//
// Units are canvas units (screen pixels divided by the canvas's scale factor), y up.
// Layout is computed on demand from the parent chain, so reads are always current; the
// canvas walk that draws and hit-tests computes it top-down once per frame instead.
#include "engine/core/Animatable.h"
#include "engine/core/Component.h"
#include "engine/ui/UiNode.h"

#include <array>

namespace engine {

class ComponentRegistry;

class RectTransform : public Component, public Animatable {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    Vec2 Pivot() const { return _pivot; }
    Vec2 AnchoredPosition() const { return _anchoredPosition; }
    Vec2 SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vec2 v) { _anchorMin = v; }
    void SetAnchorMax(Vec2 v) { _anchorMax = v; }
    void SetAnchors(Vec2 min, Vec2 max) { _anchorMin = min, _anchorMax = max; }
    void SetPivot(Vec2 v) { _pivot = v; }
    void SetAnchoredPosition(Vec2 v) { _anchoredPosition = v; }
    void SetSizeDelta(Vec2 v) { _sizeDelta = v; }
    // Anchors (0,0)-(1,1), no offsets: covers the parent exactly.
    void Stretch();

    // The rectangle in its own space (relative to the pivot), as laid out now.
    UiRect Rect() const { return Layout().rect; }
    Vec2 Size() const { return Rect().Size(); }
    // Keeps the anchors; changes sizeDelta so the size on that axis becomes `size`.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Corners counter-clockwise from the bottom-left, in canvas units / in screen pixels.
    std::array<Vec2, 4> CanvasCorners() const;
    std::array<Vec2, 4> WorldCorners() const;
    // Screen pixels -> the rectangle's own space; false when the rectangle has no area.
    bool ScreenToLocal(Vec2 screen, Vec2& local) const;

    // Full layout of this node computed from its parents (group and clip state not included).
    UiNode Layout() const;
    // This node's layout inside a parent node; used by the canvas walk.
    UiNode LayoutIn(const UiNode& parent) const;

    // "anchoredPosition.x/.y", "sizeDelta.x/.y", "anchorMin.x/.y", "anchorMax.x/.y", "pivot.x/.y"
    bool SetAnimatedChannel(std::string_view channel, float value) override;

    static void Register(ComponentRegistry& registry);

private:
    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _anchoredPosition{};
    Vec2 _sizeDelta{100, 100};
};

// Sets "<name>.x" or "<name>.y" of `v`; false for any other channel.
bool SetVec2Channel(std::string_view channel, std::string_view name, Vec2& v, float value);

}  // namespace engine
