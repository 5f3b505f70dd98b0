#include "engine/ui/Graphic.h"

namespace engine {

Color Graphic::DrawColor(const UiNode& node) const {
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * node.alpha};
}

bool Graphic::HitTest(const UiNode& node, Vec2 canvasPoint) const {
    Affine2 inverse;
    if (!node.toCanvas.Inverse(inverse)) return false;
    return node.rect.Contains(inverse.Apply(canvasPoint));
}

bool Graphic::SetColorChannel(std::string_view channel, float value) {
    if (channel == "color.r") color_.r = value;
    else if (channel == "color.g") color_.g = value;
    else if (channel == "color.b") color_.b = value;
    else if (channel == "color.a") color_.a = value;
    else return false;
    return true;
}

}  // namespace engine
