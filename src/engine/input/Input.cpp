#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Inputs alive in this process, oldest first; Current() is the newest.
std::vector<Input*>& LiveInputs() {
    static std::vector<Input*> inputs;
    return inputs;
}

float MoveTowards(float from, float to, float maxStep) {
    if (from < to) return std::min(from + maxStep, to);
    return std::max(from - maxStep, to);
}

}  // namespace

Input::Input() : alive_(std::make_shared<Input*>(this)) { LiveInputs().push_back(this); }

Input::~Input() { std::erase(LiveInputs(), this); }

Input* Input::Current() {
    const auto& inputs = LiveInputs();
    return inputs.empty() ? nullptr : inputs.back();
}

void Input::AttachTo(Engine& engine) {
    std::weak_ptr<Input*> weak = alive_;
    engine.AddFrameStartHook([weak, &engine] {
        if (const std::shared_ptr<Input*> input = weak.lock()) (*input)->BeginFrame(engine.GetTime().DeltaTime());
    });
}

void Input::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        LogWarning("[Input | SetScreenSize] {}x{} is not a size; keeping {}x{}", width, height, screen_.x, screen_.y);
        return;
    }
    screen_ = {static_cast<float>(width), static_cast<float>(height)};
}

// --- the queue

void Input::Queue(const Event& event) {
    if (queued_ == queue_.size()) {
        if (!overflowLogged_) LogWarning("[Input | Queue] more than {} events in one frame; dropping the rest", kQueueCapacity);
        overflowLogged_ = true;
        return;
    }
    queue_[queued_++] = event;
}

void Input::ScriptPointerDown(Vec2 position) { Queue({EventKind::PointerDown, Key::Count, -1, position}); }
void Input::ScriptPointerMove(Vec2 position) { Queue({EventKind::PointerMove, Key::Count, -1, position}); }
void Input::ScriptPointerUp() { Queue({EventKind::PointerUp, Key::Count, -1, {}, false}); }

void Input::ScriptKey(Key key, bool down) {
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
    while (applied < queued_ && Apply(queue_[applied])) ++applied;
    std::copy(queue_.begin() + static_cast<std::ptrdiff_t>(applied),
              queue_.begin() + static_cast<std::ptrdiff_t>(queued_), queue_.begin());
    queued_ -= applied;
    overflowLogged_ = false;
    UpdateAxis(deltaSeconds);
}

void Input::ClearEdges() {
    pointerDown_ = pointerUp_ = pointerChanged_ = false;
    for (KeyState& key : keys_) key.down = key.up = false;
    keyChanged_.fill(false);
    touchChanged_.fill(false);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < touchCount_; ++i) {
        Touch touch = touches_[i];
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) continue;
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = {};
        touches_[kept++] = touch;
    }
    touchCount_ = kept;
}

bool Input::Apply(const Event& event) {
    switch (event.kind) {
        case EventKind::PointerDown:
            if (pointerChanged_) return false;
            pointerChanged_ = true;
            pointerDown_ = !pointerHeld_;
            pointerHeld_ = true;
            pointerPosition_ = event.position;
            return true;
        case EventKind::PointerMove:
            pointerPosition_ = event.position;
            return true;
        case EventKind::PointerUp:
            if (pointerChanged_) return false;
            pointerChanged_ = true;
            pointerUp_ = pointerHeld_;
            pointerHeld_ = false;
            if (event.hasPosition) pointerPosition_ = event.position;
            return true;
        case EventKind::KeyDown:
        case EventKind::KeyUp: {
            const std::size_t k = Index(event.key);
            const bool down = event.kind == EventKind::KeyDown;
            if (keys_[k].held == down) return true;  // a repeat, or a release never pressed
            if (keyChanged_[k]) return false;
            keyChanged_[k] = true;
            keys_[k].held = down;
            (down ? keys_[k].down : keys_[k].up) = true;
            return true;
        }
        default: return ApplyTouch(event);
    }
}

Touch* Input::FindTouch(std::int64_t finger) {
    for (std::size_t i = 0; i < touchCount_; ++i)
        if (touches_[i].fingerId == finger) return &touches_[i];
    return nullptr;
}

bool Input::ApplyTouch(const Event& event) {
    Touch* touch = FindTouch(event.finger);
    // A finger that ended this frame is gone only from the next: whatever follows waits.
    if (touch && (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled)) return false;
    const auto slot = [&] { return static_cast<std::size_t>(touch - touches_.data()); };
    switch (event.kind) {
        case EventKind::TouchBegan: {
            if (touch) return true;  // already down: nothing begins
            const bool becomesPointer = pointerFinger_ < 0 && !pointerHeld_;
            if (becomesPointer && pointerChanged_) return false;
            if (touchCount_ == kMaxTouches) {
                LogWarning("[Input | Touch] more than {} fingers; finger {} ignored", kMaxTouches, event.finger);
                return true;
            }
            touches_[touchCount_] = Touch{event.finger, event.position, {}, TouchPhase::Began};
            touchChanged_[touchCount_++] = true;
            if (becomesPointer) {
                pointerFinger_ = event.finger;
                pointerChanged_ = pointerDown_ = pointerHeld_ = true;
                pointerPosition_ = event.position;
            }
            return true;
        }
        case EventKind::TouchMoved:
            if (!touch) return true;
            if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
            touch->deltaPosition = touch->deltaPosition + (event.position - touch->position);
            touch->position = event.position;
            if (event.finger == pointerFinger_) pointerPosition_ = event.position;
            return true;
        default: {  // ended or canceled
            if (!touch) return true;
            const bool isPointer = event.finger == pointerFinger_;
            if (touchChanged_[slot()] || (isPointer && pointerChanged_)) return false;
            touchChanged_[slot()] = true;
            touch->phase = event.kind == EventKind::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
            touch->deltaPosition = touch->deltaPosition + (event.position - touch->position);
            touch->position = event.position;
            if (isPointer) {
                pointerFinger_ = -1;
                pointerChanged_ = pointerUp_ = true;
                pointerHeld_ = false;
                pointerPosition_ = event.position;
            }
            return true;
        }
    }
}

// --- axis

float Input::HorizontalAxisRaw() const {
    const bool right = GetKey(Key::Right) || GetKey(Key::D);
    const bool left = GetKey(Key::Left) || GetKey(Key::A);
    return (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
}

void Input::UpdateAxis(float deltaSeconds) {
    const float dt = deltaSeconds > 0 ? deltaSeconds : 0;
    const float target = HorizontalAxisRaw();
    if (target == 0) {
        axis_ = MoveTowards(axis_, 0, kAxisGravity * dt);
        return;
    }
    if (axis_ * target < 0) axis_ = 0;  // reversing snaps through rest
    axis_ = MoveTowards(axis_, target, kAxisSensitivity * dt);
}

}  // namespace engine
