#pragma once
// What a walk down a canvas tree knows at one node: its laid-out rectangle and the state
// inherited from canvas groups and masks above it.
#include "engine/ui/UiGeometry.h"

namespace engine {

class Canvas;

struct UiNode {
    UiRect rect;             // the node's rectangle in its own space (canvas units, relative to its pivot)
    Affine2 toCanvas;        // own space -> canvas units (origin at the canvas's bottom-left)
    float canvasScale = 1;   // canvas units -> screen pixels
    float alpha = 1;         // product of the canvas groups above (and on) the node
    bool interactable = true;
    bool blocksRaycasts = true;
    UiRect clip;             // screen pixels; what masks above leave visible
    const Canvas* canvas = nullptr;

    Affine2 ToScreen() const { return Affine2::Scaling(canvasScale) * toCanvas; }
};

}  // namespace engine
