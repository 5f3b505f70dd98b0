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
    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* content) { _content = content; }
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { _viewport = viewport; }
    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool on) { _horizontal = on; }
    bool Vertical() const { return _vertical; }
    void SetVertical(bool on) { _vertical = on; }
    bool InputEnabled() const { return _inputEnabled; }
    void SetInputEnabled(bool on);
    bool IsDragging() const { return _dragging; }

    UiEvent<const PointerEventData&>& OnBeginDragEvent() { return _onBeginDrag; }
    UiEvent<const PointerEventData&>& OnDragEvent() { return _onDrag; }
    UiEvent<const PointerEventData&>& OnEndDragEvent() { return _onEndDrag; }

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
        registration.Field("content", &ScrollRect::_content)
            .Field("viewport", &ScrollRect::_viewport)
            .Field("horizontal", &ScrollRect::_horizontal)
            .Field("vertical", &ScrollRect::_vertical)
            .Field("inputEnabled", &ScrollRect::_inputEnabled);
    }

private:
    // The content's bounds in the viewport's space, or false without content or viewport.
    bool ContentBounds(UiRect& content, UiRect& view) const;
    // Moves the content by `offset` in the viewport's space.
    void MoveContent(Vec2 offset);

    Handle<RectTransform> _content;
    Handle<RectTransform> _viewport;
    bool _horizontal = false;
    bool _vertical = true;
    bool _inputEnabled = true;
    bool _dragging = false;
    Vec2 _pointerStart{};  // viewport space
    Vec2 _contentStart{};  // the content's anchoredPosition at the drag's start
    UiEvent<const PointerEventData&> _onBeginDrag, _onDrag, _onEndDrag;
};

}  // namespace engine
