#pragma once
// Pointer events as the EventSystem delivers them, and the interfaces components implement
// to receive them. A component implements only the interfaces it needs; an event goes to
// the nearest object, from the one under the pointer up through its parents, that has an
// enabled component implementing the interface.
#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

class Object;

// What the EventSystem is fed: from engine_input each frame, or directly (tests, tools).
enum class PointerAction : std::uint8_t { Down, Move, Up };
struct PointerEvent {
    PointerAction action = PointerAction::Move;
    Vec2 position;  // screen pixels, origin at the bottom-left
};

struct PointerEventData {
    Vec2 position;       // screen pixels
    Vec2 pressPosition;  // where the pointer went down
    Vec2 delta;          // since the previous event
    Object* pressed = nullptr;  // the raycast target hit at the press
    bool dragging = false;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};
// Down and up on the same element, without a drag taken over by another element.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& event) = 0;
};
// Implementing this makes an element draggable: a press that moves past the drag threshold
// becomes its drag (BeginDrag / EndDrag are sent to the same object when implemented).
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& event) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& event) = 0;
};

}  // namespace engine
