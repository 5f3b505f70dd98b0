#include "engine/ui/EventSystem.h"

#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiWalk.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Enabled event systems in the order they were enabled; the last is current.
std::vector<EventSystem*>& EnabledSystems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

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

template <class H>
H* As(const Handle<Component>& handle) {
    Component* c = handle.Get();
    return c && c->IsActiveAndEnabled() ? dynamic_cast<H*>(c) : nullptr;
}

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

EventSystem* EventSystem::Current() { return EnabledSystems().empty() ? nullptr : EnabledSystems().back(); }

void EventSystem::OnCreate() { canvases_.reserve(16); }

void EventSystem::OnEnable() {
    std::erase(EnabledSystems(), this);
    EnabledSystems().push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(EnabledSystems(), this);
    if (down_) CancelPress();
    down_ = dragging_ = false;
}

void EventSystem::OnFrame() {
    if (!readsInput_ || Current() != this) return;
    const Input* input = Input::Current();
    if (!input) return;
    const Vec2 position = input->PointerPosition();
    if (input->GetPointerDown()) Process({PointerAction::Down, position});
    else if (input->GetPointer() && !(position == lastInputPosition_)) Process({PointerAction::Move, position});
    if (input->GetPointerUp()) Process({PointerAction::Up, position});
    lastInputPosition_ = position;
}

void EventSystem::Process(const PointerEvent& event) {
    switch (event.action) {
        case PointerAction::Down: Down(event.position); break;
        case PointerAction::Move: Move(event.position); break;
        case PointerAction::Up: Up(event.position); break;
    }
}

Object* EventSystem::Raycast(Vec2 screen) {
    Canvas::CollectRootCanvases(GetEngine(), canvases_);
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
        Object* hit = nullptr;
        ui_walk::Walk(**it, [&](Object& object, const UiNode& node) {
            if (!node.blocksRaycasts || !node.clip.Contains(screen)) return;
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
    if (down_) Up(data_.position);  // a lost release: finish the old press first
    Object* hit = Raycast(position);
    down_ = true;
    dragging_ = false;
    pressed_ = hit;
    downHandler_ = FindHandler<PointerDownHandler>(hit);
    upHandler_ = FindHandler<PointerUpHandler>(hit);
    clickHandler_ = FindHandler<PointerClickHandler>(hit);
    dragHandler_ = FindHandler<DragHandler>(hit);
    data_ = {position, position, {}, hit, false};
    if (auto* handler = As<PointerDownHandler>(downHandler_)) handler->OnPointerDown(data_);
}

void EventSystem::Move(Vec2 position) {
    if (!down_) return;
    data_.delta = position - data_.position;
    data_.position = position;
    data_.pressed = pressed_.Get();
    if (!dragging_ && dragHandler_ && Distance(position, data_.pressPosition) >= dragThreshold_) {
        dragging_ = true;
        data_.dragging = true;
        const Object* dragObject = &dragHandler_->GetObject();
        const bool sameElement = (downHandler_ && &downHandler_->GetObject() == dragObject) ||
                                 (clickHandler_ && &clickHandler_->GetObject() == dragObject);
        if (!sameElement) CancelPress();
        if (auto* begin = dynamic_cast<BeginDragHandler*>(FindOn<BeginDragHandler>(dragObject))) begin->OnBeginDrag(data_);
    }
    if (dragging_)
        if (auto* drag = As<DragHandler>(dragHandler_)) drag->OnDrag(data_);
}

void EventSystem::Up(Vec2 position) {
    if (!down_) return;
    data_.delta = position - data_.position;
    data_.position = position;
    data_.pressed = pressed_.Get();
    down_ = false;
    if (auto* up = As<PointerUpHandler>(upHandler_)) up->OnPointerUp(data_);
    if (auto* click = As<PointerClickHandler>(clickHandler_))
        if (FindHandler<PointerClickHandler>(Raycast(position)) == clickHandler_.Get()) click->OnPointerClick(data_);
    if (dragging_ && dragHandler_)
        if (auto* end = dynamic_cast<EndDragHandler*>(FindOn<EndDragHandler>(&dragHandler_->GetObject())))
            end->OnEndDrag(data_);
    dragging_ = false;
    pressed_.Reset();
    downHandler_.Reset();
    upHandler_.Reset();
    clickHandler_.Reset();
    dragHandler_.Reset();
}

void EventSystem::CancelPress() {
    if (auto* up = As<PointerUpHandler>(upHandler_)) up->OnPointerUp(data_);
    downHandler_.Reset();
    upHandler_.Reset();
    clickHandler_.Reset();
}

void EventSystem::Register(ComponentRegistry& registry) {
    registry.Register<EventSystem>("EventSystem").Field("dragThreshold", &EventSystem::dragThreshold_);
}

}  // namespace engine
