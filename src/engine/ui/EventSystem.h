#pragma once
// Routes the primary pointer to the UI: each frame (OnFrame) it reads engine_input's
// pointer, or takes events given to Process, and hit-tests the enabled root canvases from
// the front (highest sort order, last in draw order) for the top-most raycast target:
// an enabled Graphic with raycastTarget, under the pointer, not clipped by a mask, in an
// active subtree whose canvas groups block raycasts. Objects whose groups are not
// interactable still catch the pointer; the widgets on them ignore it.
//
// Press: PointerDown to the nearest down handler. Release: PointerUp to the nearest up
// handler of the press, then PointerClick when the release is over the same click handler.
// Moving a press at least dragThreshold pixels starts a drag of the nearest drag handler:
// BeginDrag, Drag on every move, EndDrag at the release. A drag taken by another element
// than the pressed one (a scroll view under a button) cancels the press: PointerUp, no click.
//
// The engine's Events() is the most recently enabled one; only it reads the engine's input.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

#include <vector>

namespace engine {

class Canvas;
class ComponentRegistry;
class Input;

class EventSystem : public Component {
public:
    static constexpr float kDefaultDragThreshold = 10;

    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels > 0 ? pixels : 0; }
    // Reading engine_input each frame (on by default); off, only Process feeds it.
    void SetReadsInput(bool on) { _readsInput = on; }
    bool ReadsInput() const { return _readsInput; }

    void Process(const PointerEvent& event);
    // The top-most raycast target at `screen`, or nullptr.
    Object* Raycast(Vec2 screen);
    bool IsPointerOverUi(Vec2 screen) { return Raycast(screen) != nullptr; }
    bool IsPointerDown() const { return _down; }
    Object* PressedObject() const { return _pressed.Get(); }
    bool IsDragging() const { return _dragging; }

    static void Register(ComponentRegistry& registry);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void Down(Vec2 position);
    void Move(Vec2 position);
    void Up(Vec2 position);
    void CancelPress();

    float _dragThreshold = kDefaultDragThreshold;
    bool _readsInput = true;

    bool _down = false;
    bool _dragging = false;
    PointerEventData _data;
    Handle<Object> _pressed;
    Handle<Component> _downHandler, _upHandler, _clickHandler, _dragHandler;
    Vec2 _lastInputPosition{};
    std::vector<Canvas*> _canvases;  // reserved; reused every raycast
};

}  // namespace engine
