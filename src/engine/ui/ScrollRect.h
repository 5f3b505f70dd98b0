#pragma once
// A scroll view: dragging moves the content rectangle inside the viewport (its own
// rectangle unless one is set) along the enabled axes, clamped so the content covers the
// viewport (content smaller than the viewport stays at its top / left edge). While input
// is switched off, drags are ignored. The drag handlers are virtual so a game scroll view
// can derive from it. The content follows the pointer from where it was pressed, so the
// drag threshold loses no motion.
#include "engine/core/Templates.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class ScrollRect : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    RectTransform* Content() const { return content_.Get(); }
    void SetContent(RectTransform* content) { content_ = content; }
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    bool Vertical() const { return vertical_; }
    void SetVertical(bool on) { vertical_ = on; }
    bool InputEnabled() const { return inputEnabled_; }
    void SetInputEnabled(bool on);
    bool IsDragging() const { return dragging_; }

    UiEvent<const PointerEventData&>& OnBeginDragEvent() { return onBeginDrag_; }
    UiEvent<const PointerEventData&>& OnDragEvent() { return onDrag_; }
    UiEvent<const PointerEventData&>& OnEndDragEvent() { return onEndDrag_; }

    // Moves the content back inside the limits.
    void Clamp();

    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;

    static void Register(ComponentRegistry& registry);

protected:
    // The scroll view's template fields, for the registration of a derived scroll view.
    template <class T>
    static void RegisterScrollFields(ComponentRegistry::Registration<T>& registration) {
        registration.Field("content", &ScrollRect::content_)
            .Field("viewport", &ScrollRect::viewport_)
            .Field("horizontal", &ScrollRect::horizontal_)
            .Field("vertical", &ScrollRect::vertical_)
            .Field("inputEnabled", &ScrollRect::inputEnabled_);
    }

private:
    // The content's bounds in the viewport's space, or false without content or viewport.
    bool ContentBounds(UiRect& content, UiRect& view) const;
    // Moves the content by `offset` in the viewport's space.
    void MoveContent(Vec2 offset);

    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    bool horizontal_ = false;
    bool vertical_ = true;
    bool inputEnabled_ = true;
    bool dragging_ = false;
    Vec2 pointerStart_{};  // viewport space
    Vec2 contentStart_{};  // the content's anchoredPosition at the drag's start
    UiEvent<const PointerEventData&> onBeginDrag_, onDrag_, onEndDrag_;
};

}  // namespace engine
