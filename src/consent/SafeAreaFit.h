#pragma once
// Places a popup's content in the safe area and shrinks it uniformly so that it fits.
namespace engine {
class RectTransform;
}

namespace consent {

// Copies `safeArea`'s anchors, anchored position and size difference onto `content` and
// scales it by the smaller of the safe area's width and height fractions. Either missing:
// nothing happens.
void FitSafeArea(const engine::RectTransform* safeArea, engine::RectTransform* content);

}  // namespace consent
