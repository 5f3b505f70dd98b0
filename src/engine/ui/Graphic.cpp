/*
 * Supplies the colour, hit test and colour animation that graphics share.
 */
#include "engine/ui/Graphic.h"

namespace engine {

Color Graphic::DrawColor(const UiNode& node) const {
    return {_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a * node.alpha};
}

bool Graphic::HitTest(const UiNode& node, Vec2 canvasPoint) const {
    Affine2 inverse;
    // The point is taken back into the node's own space, so rotated rectangles test correctly; a
    // transform without an inverse cannot be hit.
    if (!node.toCanvas.Inverse(inverse)) return false;
    return node.rect.Contains(inverse.Apply(canvasPoint));
}

bool Graphic::SetColorChannel(std::string_view channel, float value) {
    if (channel == "color.r") _color.r = value;
    else if (channel == "color.g") _color.g = value;
    else if (channel == "color.b") _color.b = value;
    else if (channel == "color.a") _color.a = value;
    else return false;
    return true;
}

}  // namespace engine
