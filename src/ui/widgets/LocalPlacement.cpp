/*
 * Converts between a position relative to the parent's pivot and the way a UI rectangle stores it,
 * as an anchor reference plus anchored position plus local offset. Reading adds the three; writing
 * solves for the anchored position, so a written position reads back the same but for rounding.
 */
#include "ui/widgets/LocalPlacement.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace {

// Where the rectangle's pivot sits, before its anchored position, relative to the parent's pivot.
engine::Vec2 AnchorReference(const engine::RectTransform& rect) {
    // Keeps its default values when there is no parent or the parent has no rectangle.
    engine::UiRect parent;
    if (const engine::Object* p = rect.GetObject().Parent())
        if (const auto* parentRect = p->GetComponent<engine::RectTransform>()) parent = parentRect->Rect();
    const engine::Vec2 lo = rect.AnchorMin(), hi = rect.AnchorMax(), pivot = rect.Pivot();
    // Anchors 0 and 1 with pivot 0.5 give 0.5; in a parent with x -100 and width 200 that lands at
    // 0.
    const engine::Vec2 at{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    return {parent.x + at.x * parent.width, parent.y + at.y * parent.height};
}

}  // namespace

engine::Vec3 LocalPlacement(const engine::Object& object) {
    const engine::Vec3 local = object.GetTransform().LocalPosition();
    const auto* rect = object.GetComponent<engine::RectTransform>();
    if (!rect) return local;
    const engine::Vec2 at = AnchorReference(*rect) + rect->AnchoredPosition();
    return {at.x + local.x, at.y + local.y, local.z};
}

void SetLocalPlacement(engine::Object& object, engine::Vec3 position) {
    engine::Transform& transform = object.GetTransform();
    auto* rect = object.GetComponent<engine::RectTransform>();
    if (!rect) {
        transform.SetLocalPosition(position);
        return;
    }
    const engine::Vec3 local = transform.LocalPosition();
    const engine::Vec2 offset{local.x, local.y};
    // The local x and y stay as they are, so they are taken out here: target 50, reference 10 and
    // offset 5 store 35. Only depth goes to the transform.
    rect->SetAnchoredPosition(engine::Vec2{position.x, position.y} - AnchorReference(*rect) - offset);
    transform.SetLocalPosition({local.x, local.y, position.z});
}
