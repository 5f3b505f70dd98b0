/*
 * Turns pointer positions into down, up, click and drag calls on UI components. Input arrives
 * through OnFrame or Process, and both end in Down, Move or Up. Down raycasts once and stores the
 * handlers it finds; Move and Up work from those stored handles until the release clears them, so
 * a press stays with its handlers wherever the pointer goes. Move and Up do nothing unless a press
 * is open.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiWalk.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Returns the component rather than the interface so that the result can be kept in a
// Handle<Component>; As casts it back at delivery.
template <class H>
Component* FindOn(const Object* object) {
    if (!object) return nullptr;
    for (const auto& c : object->Components())
        if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return c.get();
    return nullptr;
}

// Nearest handler from `from` up through its parents.
template <class H>
Component* FindHandler(const Object* from) {
    for (const Object* o = from; o; o = o->Parent())
        if (Component* c = FindOn<H>(o)) return c;
    return nullptr;
}

// Checks again at each delivery, because a handler found at the press may be gone or disabled by
// now.
template <class H>
H* As(const Handle<Component>& handle) {
    Component* c = handle.Get();
    return c && c->IsActiveAndEnabled() ? dynamic_cast<H*>(c) : nullptr;
}

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

void EventSystem::OnCreate() { _canvases.reserve(16); }

void EventSystem::OnEnable() { GetEngine().AddEventSystem(this); }

void EventSystem::OnDisable() {
    GetEngine().RemoveEventSystem(this);
    if (_down) CancelPress();
    _down = _dragging = false;
}

void EventSystem::OnFrame() {
    if (!_readsInput || GetEngine().Events() != this) return;
    const Input* input = GetEngine().Input();
    if (!input) return;
    const Vec2 position = input->PointerPosition();
    // Down and up are tested separately, so a tap that starts and ends within one frame still
    // gives both. A held pointer that has not moved sends nothing.
    if (input->GetPointerDown()) Process({PointerAction::Down, position});
    else if (input->GetPointer() && !(position == _lastInputPosition)) Process({PointerAction::Move, position});
    if (input->GetPointerUp()) Process({PointerAction::Up, position});
    _lastInputPosition = position;
}

void EventSystem::Process(const PointerEvent& event) {
    switch (event.action) {
        case PointerAction::Down: Down(event.position); break;
        case PointerAction::Move: Move(event.position); break;
        case PointerAction::Up: Up(event.position); break;
    }
}

Object* EventSystem::Raycast(Vec2 screen) {
    Canvas::CollectRootCanvases(GetEngine(), _canvases);
    // The list is sorted back to front, so going through it in reverse lets the front canvas
    // answer first.
    for (auto it = _canvases.rbegin(); it != _canvases.rend(); ++it) {
        Object* hit = nullptr;
        ui_walk::Walk(**it, [&](Object& object, const UiNode& node) {
            if (!node.blocksRaycasts || !node.clip.Contains(screen)) return;
            // The clip is tested in screen pixels, while graphics are tested in canvas units,
            // hence the division.
            const Vec2 point{screen.x / node.canvasScale, screen.y / node.canvasScale};
            for (const auto& c : object.Components()) {
                const auto* graphic = dynamic_cast<const Graphic*>(c.get());
                if (graphic && graphic->RaycastTarget() && graphic->IsActiveAndEnabled() && graphic->HitTest(node, point)) {
                    hit = &object;  // later in draw order wins: it is drawn on top
                    return;
                }
            }
        });
        if (hit) return hit;
    }
    return nullptr;
}

void EventSystem::Down(Vec2 position) {
    if (_down) Up(_data.position);  // a lost release: finish the old press first
    Object* hit = Raycast(position);
    _down = true;
    _dragging = false;
    _pressed = hit;
    // Each kind is searched for separately from the hit object upwards, so the four handlers may
    // sit on different ancestors.
    _downHandler = FindHandler<PointerDownHandler>(hit);
    _upHandler = FindHandler<PointerUpHandler>(hit);
    _clickHandler = FindHandler<PointerClickHandler>(hit);
    _dragHandler = FindHandler<DragHandler>(hit);
    _data = {position, position, {}, hit, false};
    if (auto* handler = As<PointerDownHandler>(_downHandler)) handler->OnPointerDown(_data);
}

void EventSystem::Move(Vec2 position) {
    if (!_down) return;
    _data.delta = position - _data.position;
    _data.position = position;
    _data.pressed = _pressed.Get();
    // Distance is measured from the press point, not from the last move, so small moves add up.
    // With a threshold of 10, a press at (0,0) moved to (6,0) and then (6,8) starts dragging at
    // the second move, at distance 10.
    if (!_dragging && _dragHandler && Distance(position, _data.pressPosition) >= _dragThreshold) {
        _dragging = true;
        _data.dragging = true;
        const Object* dragObject = &_dragHandler->GetObject();
        // An element that handles both the press and the drag keeps its press, and can still be
        // clicked at the release.
        const bool sameElement = (_downHandler && &_downHandler->GetObject() == dragObject) ||
                                 (_clickHandler && &_clickHandler->GetObject() == dragObject);
        if (!sameElement) CancelPress();
        if (auto* begin = dynamic_cast<BeginDragHandler*>(FindOn<BeginDragHandler>(dragObject))) begin->OnBeginDrag(_data);
    }
    if (_dragging)
        if (auto* drag = As<DragHandler>(_dragHandler)) drag->OnDrag(_data);
}

void EventSystem::Up(Vec2 position) {
    if (!_down) return;
    _data.delta = position - _data.position;
    _data.position = position;
    _data.pressed = _pressed.Get();
    // Cleared before the callbacks, so they see IsPointerDown() as false, while IsDragging() stays
    // true until EndDrag has been delivered.
    _down = false;
    if (auto* up = As<PointerUpHandler>(_upHandler)) up->OnPointerUp(_data);
    // The release is hit-tested afresh and the handlers are compared, not the hit objects, so
    // releasing over another child of the same button still clicks.
    if (auto* click = As<PointerClickHandler>(_clickHandler))
        if (FindHandler<PointerClickHandler>(Raycast(position)) == _clickHandler.Get()) click->OnPointerClick(_data);
    if (_dragging && _dragHandler)
        if (auto* end = dynamic_cast<EndDragHandler*>(FindOn<EndDragHandler>(&_dragHandler->GetObject())))
            end->OnEndDrag(_data);
    _dragging = false;
    _pressed.Reset();
    _downHandler.Reset();
    _upHandler.Reset();
    _clickHandler.Reset();
    _dragHandler.Reset();
}

void EventSystem::CancelPress() {
    // The up call comes before the resets because it needs the handle. With the handles cleared,
    // the later Up sends neither a second PointerUp nor a click; the drag handler is kept so the
    // drag goes on.
    if (auto* up = As<PointerUpHandler>(_upHandler)) up->OnPointerUp(_data);
    _downHandler.Reset();
    _upHandler.Reset();
    _clickHandler.Reset();
}

void EventSystem::Register(ComponentRegistry& registry) {
    registry.Register<EventSystem>("EventSystem").Field("dragThreshold", &EventSystem::_dragThreshold);
}

}  // namespace engine
