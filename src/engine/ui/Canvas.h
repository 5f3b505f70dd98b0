#pragma once
// The root of a UI tree. Everything under it is laid out in canvas units (screen pixels
// divided by the scale factor; a CanvasScaler on the same object computes that factor),
// drawn in hierarchy order (parents before children, siblings in order) and hit-tested
// in the reverse of that order. Canvases draw by ascending sort order; among equals, in
// the order they were enabled. A canvas under another canvas is part of its parent's tree.
//
// The renderer, once per frame after the late-frame phase:
//   Canvas::CollectRootCanvases(engine, canvases);   // reserved vector, sorted back to front
//   for (Canvas* c : canvases) Draw(c->BuildDrawList());
#include "engine/core/Component.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiNode.h"

#include <span>
#include <vector>

namespace engine {

class ComponentRegistry;

class Canvas : public Component {
public:
    ~Canvas() override;

    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }
    // Screen pixels per canvas unit: the CanvasScaler's when one is enabled, else the own factor.
    float ScaleFactor() const;
    void SetScaleFactor(float factor);
    Vec2 Size() const;       // canvas units
    Vec2 PixelSize() const;  // screen pixels: the canvas covers the screen
    // No enabled canvas above it.
    bool IsRoot() const;
    UiNode RootNode() const;

    // Lays the tree out and fills the draw list, reusing its storage.
    const UiDrawList& BuildDrawList();
    const UiDrawList& DrawList() const { return _drawList; }
    UiDrawList& MutableDrawList() { return _drawList; }

    // Enabled root canvases of `engine`, back to front. Clears `out` first; allocates only
    // when `out` lacks capacity.
    static void CollectRootCanvases(const Engine& engine, std::vector<Canvas*>& out);

    static void Register(ComponentRegistry& registry);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int _sortOrder = 0;
    float _scaleFactor = 1;
    UiDrawList _drawList;
};

}  // namespace engine
