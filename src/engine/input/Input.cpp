/*
 * Turns queued pointer, touch and key events into state that holds still for one frame. Scripted
 * and SDL events share a fixed-size queue. The frame step clears the old edges, applies events in
 * order until one would change something a second time, keeps the rest for later, and then moves
 * the axis from the resulting keys. The per-frame changed flags decide where it stops, so they
 * must be cleared before anything is applied.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Stops at the target: from 0.9 to 1 with a step of 0.25 gives min(1.15, 1) = 1. The step must not
// be negative, which UpdateAxis ensures.
float MoveTowards(float from, float to, float maxStep) {
    if (from < to) return std::min(from + maxStep, to);
    return std::max(from - maxStep, to);
}

}  // namespace

Input::Input() : _alive(std::make_shared<Input*>(this)) {}

Input::~Input() {
    // Another Input may have been attached since, and that one must stay.
    if (Engine* engine = _engine.Get(); engine && engine->Input() == this) engine->SetInput(nullptr);
}

void Input::AttachTo(Engine& engine) {
    _engine = &engine;
    engine.SetInput(this);
    // The hook is not unregistered, so it must not keep or assume a live Input. _alive is the
    // lasting owner; once it goes, lock() returns null and the hook does nothing.
    std::weak_ptr<Input*> weak = _alive;
    engine.AddFrameStartHook([weak, &engine] {
        if (const std::shared_ptr<Input*> input = weak.lock()) (*input)->BeginFrame(engine.GetTime().DeltaTime());
    });
}

void Input::SetScreenSize(int width, int height) {
    // Keeps the last usable size, since a zero one would collapse touch positions onto an edge.
    if (width <= 0 || height <= 0) {
        LogWarning("[Input | SetScreenSize] {}x{} is not a size; keeping {}x{}", width, height, _screen.x, _screen.y);
        return;
    }
    _screen = {static_cast<float>(width), static_cast<float>(height)};
}

// --- the queue

void Input::Queue(const Event& event) {
    // The newest events are the ones dropped, and events held over from earlier frames take up
    // room too. With an empty queue, 300 events leave 256 queued and log one warning; BeginFrame
    // allows the next.
    if (_queued == _queue.size()) {
        if (!_overflowLogged) LogWarning("[Input | Queue] more than {} events in one frame; dropping the rest", kQueueCapacity);
        _overflowLogged = true;
        return;
    }
    _queue[_queued++] = event;
}

// Key::Count and finger -1 fill the fields that a pointer event does not use.
void Input::ScriptPointerDown(Vec2 position) { Queue({EventKind::PointerDown, Key::Count, -1, position}); }
void Input::ScriptPointerMove(Vec2 position) { Queue({EventKind::PointerMove, Key::Count, -1, position}); }
void Input::ScriptPointerUp() { Queue({EventKind::PointerUp, Key::Count, -1, {}, false}); }

void Input::ScriptKey(Key key, bool down) {
    // The key later indexes the key arrays, so Count and beyond must not reach the queue.
    if (key >= Key::Count) {
        LogWarning("[Input | ScriptKey] key {} does not exist; ignored", static_cast<int>(key));
        return;
    }
    Queue({down ? EventKind::KeyDown : EventKind::KeyUp, key, -1, {}});
}

void Input::ScriptTouch(std::int64_t fingerId, TouchPhase phase, Vec2 position) {
    switch (phase) {
        case TouchPhase::Began: Queue({EventKind::TouchBegan, Key::Count, fingerId, position}); break;
        case TouchPhase::Moved: Queue({EventKind::TouchMoved, Key::Count, fingerId, position}); break;
        case TouchPhase::Ended: Queue({EventKind::TouchEnded, Key::Count, fingerId, position}); break;
        case TouchPhase::Canceled: Queue({EventKind::TouchCanceled, Key::Count, fingerId, position}); break;
        case TouchPhase::Stationary: break;  // not an event: a touch that did not move
    }
}

// --- the frame

void Input::BeginFrame(float deltaSeconds) {
    ClearEdges();
    std::size_t applied = 0;
    while (applied < _queued && Apply(_queue[applied])) ++applied;
    // Moves the waiting events to the front. With down, up, move queued, the down applies and the
    // up is refused, so applied is 1 and two events remain; the move waits as well, which
    // preserves the order. After ClearEdges the first event is never refused, so a non-empty queue
    // shrinks each frame.
    std::copy(_queue.begin() + static_cast<std::ptrdiff_t>(applied),
              _queue.begin() + static_cast<std::ptrdiff_t>(_queued), _queue.begin());
    _queued -= applied;
    _overflowLogged = false;
    UpdateAxis(deltaSeconds);
}

void Input::ClearEdges() {
    _pointerDown = _pointerUp = _pointerChanged = false;
    for (KeyState& key : _keys) key.down = key.up = false;
    _keyChanged.fill(false);
    _touchChanged.fill(false);
    // Finished touches were readable for one frame and are now squeezed out. If slot 0 ended, the
    // touch in slot 1 moves down to 0, so a slot number is good for one frame only.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _touchCount; ++i) {
        Touch touch = _touches[i];
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) continue;
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = {};
        _touches[kept++] = touch;
    }
    _touchCount = kept;
}

bool Input::Apply(const Event& event) {
    switch (event.kind) {
        case EventKind::PointerDown:
            if (_pointerChanged) return false;
            _pointerChanged = true;
            // A press while already held gives no edge, yet still uses up the pointer's one change
            // for the frame.
            _pointerDown = !_pointerHeld;
            _pointerHeld = true;
            _pointerPosition = event.position;
            return true;
        case EventKind::PointerMove:
            // Moves set no changed flag, so any number apply in one frame and the last position
            // wins.
            _pointerPosition = event.position;
            return true;
        case EventKind::PointerUp:
            if (_pointerChanged) return false;
            _pointerChanged = true;
            _pointerUp = _pointerHeld;
            _pointerHeld = false;
            if (event.hasPosition) _pointerPosition = event.position;
            return true;
        case EventKind::KeyDown:
        case EventKind::KeyUp: {
            const std::size_t k = Index(event.key);
            const bool down = event.kind == EventKind::KeyDown;
            if (_keys[k].held == down) return true;  // a repeat, or a release never pressed
            // Tested after the no-change case, so a redundant event is consumed instead of holding
            // up the queue.
            if (_keyChanged[k]) return false;
            _keyChanged[k] = true;
            _keys[k].held = down;
            (down ? _keys[k].down : _keys[k].up) = true;
            return true;
        }
        default: return ApplyTouch(event);
    }
}

Touch* Input::FindTouch(std::int64_t finger) {
    for (std::size_t i = 0; i < _touchCount; ++i)
        if (_touches[i].fingerId == finger) return &_touches[i];
    return nullptr;
}

bool Input::ApplyTouch(const Event& event) {
    Touch* touch = FindTouch(event.finger);
    // A finger that ended this frame is gone only from the next: whatever follows waits.
    if (touch && (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled)) return false;
    // Index of the touch, shared with _touchChanged; valid only when a touch was found.
    const auto slot = [&] { return static_cast<std::size_t>(touch - _touches.data()); };
    switch (event.kind) {
        case EventKind::TouchBegan: {
            if (touch) return true;  // already down: nothing begins
            // A finger takes the pointer role only when no other finger has it and the mouse
            // button is up.
            const bool becomesPointer = _pointerFinger < 0 && !_pointerHeld;
            // If the first finger lifts and another lands in the same frame, the landing waits so
            // that the pointer's up and down edges fall in separate frames.
            if (becomesPointer && _pointerChanged) return false;
            if (_touchCount == kMaxTouches) {
                LogWarning("[Input | Touch] more than {} fingers; finger {} ignored", kMaxTouches, event.finger);
                // Reported as applied, because refusing it would block the events behind it.
                return true;
            }
            _touches[_touchCount] = Touch{event.finger, event.position, {}, TouchPhase::Began};
            _touchChanged[_touchCount++] = true;
            if (becomesPointer) {
                _pointerFinger = event.finger;
                _pointerChanged = _pointerDown = _pointerHeld = true;
                _pointerPosition = event.position;
            }
            return true;
        }
        case EventKind::TouchMoved:
            if (!touch) return true;
            // A finger that lands and moves in one frame still reads as Began.
            if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
            // Moves add up over the frame: from x = 10 to 14 to 20 gives 4 + 6 = 10.
            touch->deltaPosition = touch->deltaPosition + (event.position - touch->position);
            touch->position = event.position;
            if (event.finger == _pointerFinger) _pointerPosition = event.position;
            return true;
        default: {  // ended or canceled
            if (!touch) return true;
            const bool isPointer = event.finger == _pointerFinger;
            // A lift waits if the finger began this frame, or if it is the pointer and the pointer
            // already changed.
            if (_touchChanged[slot()] || (isPointer && _pointerChanged)) return false;
            _touchChanged[slot()] = true;
            touch->phase = event.kind == EventKind::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
            touch->deltaPosition = touch->deltaPosition + (event.position - touch->position);
            touch->position = event.position;
            if (isPointer) {
                // Fingers still down do not inherit the role; the next one to land can take it.
                _pointerFinger = -1;
                _pointerChanged = _pointerUp = true;
                _pointerHeld = false;
                _pointerPosition = event.position;
            }
            return true;
        }
    }
}

// --- axis

float Input::HorizontalAxisRaw() const {
    const bool right = GetKey(Key::Right) || GetKey(Key::D);
    const bool left = GetKey(Key::Left) || GetKey(Key::A);
    // Opposite keys cancel out: 1 - 1 = 0.
    return (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
}

void Input::UpdateAxis(float deltaSeconds) {
    // A negative or NaN delta counts as no time.
    const float dt = deltaSeconds > 0 ? deltaSeconds : 0;
    const float target = HorizontalAxisRaw();
    if (target == 0) {
        _axis = MoveTowards(_axis, 0, kAxisGravity * dt);
        return;
    }
    // At 0.6 with left held, the product is -0.6, so the axis restarts at 0; with dt = 0.1 it then
    // reaches -0.3.
    if (_axis * target < 0) _axis = 0;  // reversing snaps through rest
    _axis = MoveTowards(_axis, target, kAxisSensitivity * dt);
}

}  // namespace engine
