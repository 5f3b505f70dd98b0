/*
 * Drags a content rectangle within a viewport by changing the content's anchoredPosition.
 * OnBeginDrag records where pointer and content started, OnDrag places the content from those two
 * records and clamps it, and OnEndDrag closes the drag. Limits are worked out in the viewport's
 * space, and MoveContent converts the shift for the content's parent.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Templates.h"

namespace engine {

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = _viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

// Switching off during a drag ends it without the end event; OnDrag then does nothing until a new
// OnBeginDrag.
void ScrollRect::SetInputEnabled(bool on) {
    _inputEnabled = on;
    if (!on) _dragging = false;
}

bool ScrollRect::ContentBounds(UiRect& content, UiRect& view) const {
    const RectTransform* c = Content();
    const RectTransform* v = Viewport();
    if (!c || !v) return false;
    const UiNode viewNode = v->Layout();
    const UiNode contentNode = c->Layout();
    Affine2 toView;
    if (!viewNode.toCanvas.Inverse(toView)) return false;
    // Scaled or turned content is judged by its enclosing upright box in viewport space.
    content = TransformedBounds(toView * contentNode.toCanvas, contentNode.rect);
    view = viewNode.rect;
    return true;
}

void ScrollRect::MoveContent(Vec2 offset) {
    RectTransform* c = Content();
    const RectTransform* v = Viewport();
    if (!c || !v || (offset.x == 0 && offset.y == 0)) return;
    // Viewport space -> canvas -> the content's parent space, where anchoredPosition lives.
    const Vec2 inCanvas = v->Layout().toCanvas.ApplyVector(offset);
    UiNode parent;
    if (const Object* p = c->GetObject().Parent(); p && p->GetComponent<RectTransform>())
        parent = p->GetComponent<RectTransform>()->Layout();
    Affine2 fromCanvas;
    if (!parent.toCanvas.Inverse(fromCanvas)) return;
    c->SetAnchoredPosition(c->AnchoredPosition() + fromCanvas.ApplyVector(inCanvas));
}

// Content that fits is pinned to the left and top edges. Otherwise a gap at an edge is closed: in
// a view from y -50 to 50, content 300 high with its top at 30 moves up by 20.
void ScrollRect::Clamp() {
    UiRect content, view;
    if (!ContentBounds(content, view)) return;
    Vec2 offset{};
    if (content.width <= view.width) offset.x = view.x - content.x;
    else if (content.x > view.x) offset.x = view.x - content.x;
    else if (content.XMax() < view.XMax()) offset.x = view.XMax() - content.XMax();
    if (content.height <= view.height) offset.y = view.YMax() - content.YMax();
    else if (content.YMax() < view.YMax()) offset.y = view.YMax() - content.YMax();
    else if (content.y > view.y) offset.y = view.y - content.y;
    MoveContent(offset);
}

void ScrollRect::OnBeginDrag(const PointerEventData& event) {
    const RectTransform* v = Viewport();
    if (!_inputEnabled || !Content() || !v || !v->ScreenToLocal(event.pressPosition, _pointerStart)) return;
    _dragging = true;
    _contentStart = Content()->AnchoredPosition();
    _onBeginDrag.Invoke(event);
}

void ScrollRect::OnDrag(const PointerEventData& event) {
    if (!_inputEnabled || !_dragging) return;
    RectTransform* c = Content();
    Vec2 local;
    if (!c || !Viewport()->ScreenToLocal(event.position, local)) return;
    // Each event starts again from the recorded position and applies the whole pointer travel, so
    // clamped motion does not pile up and the content meets the pointer again after an overshoot.
    c->SetAnchoredPosition(_contentStart);
    Vec2 offset = local - _pointerStart;
    if (!_horizontal) offset.x = 0;
    if (!_vertical) offset.y = 0;
    MoveContent(offset);
    Clamp();
    _onDrag.Invoke(event);
}

void ScrollRect::OnEndDrag(const PointerEventData& event) {
    if (!_inputEnabled || !_dragging) return;
    _dragging = false;
    _onEndDrag.Invoke(event);
}

void ScrollRect::Register(ComponentRegistry& registry) {
    auto registration = registry.Register<ScrollRect>("ScrollRect");
    RegisterScrollFields(registration);
}

}  // namespace engine
