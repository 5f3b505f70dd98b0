/*
 * Turns touch movement into swipe callbacks. OnFrame walks through the frame's touches and records
 * start and end positions, and CheckForSwipe compares the two and notifies listeners. Depending on
 * _detectOnEnd, the comparison runs on every move or only when the touch ends.
 */
#include "ui/gestures/SwipeDetector.h"

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"

#include <cmath>
#include <optional>

namespace Vantorel {

namespace {

engine::Vec3 ToVec3(engine::Vec2 position) { return {position.x, position.y, 0.0f}; }

// Equal components, or a move no longer than the threshold, is no swipe.
std::optional<SwipeCallbackData::eDirection> SwipeDirection(engine::Vec3 start, engine::Vec3 end) {
    using eDirection = SwipeCallbackData::eDirection;
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    if (std::fabs(dy) > std::fabs(dx) && std::fabs(dy) > SwipeDetector::kSwipeThreshold)
        return dy > 0.0f ? eDirection::eUp : eDirection::eDown;
    if (std::fabs(dx) > std::fabs(dy) && std::fabs(dx) > SwipeDetector::kSwipeThreshold)
        return dx > 0.0f ? eDirection::eRight : eDirection::eLeft;
    return std::nullopt;
}

}  // namespace

void SwipeDetector::Register(engine::ComponentRegistry& registry) {
    registry.Register<SwipeDetector>("SwipeDetector").Field("_detectOnEnd", &SwipeDetector::_detectOnEnd);
}

void SwipeDetector::OnFrame() {
    const engine::Input* input = GetEngine().Input();
    if (!input) return;
    for (const engine::Touch& touch : input->Touches()) {
        switch (touch.phase) {
        case engine::TouchPhase::Began:
            _isTouching = true;
            _touchStartPosition = _touchEndPosition = ToVec3(touch.position);
            break;
        case engine::TouchPhase::Moved:
            // Leaving here keeps the start at the touch-down point, so the end measures the whole
            // gesture. Otherwise the start follows the finger, and a single reported move must
            // exceed the threshold by itself.
            if (_detectOnEnd) break;
            _touchEndPosition = ToVec3(touch.position);
            CheckForSwipe();
            _touchStartPosition = ToVec3(touch.position);
            break;
        case engine::TouchPhase::Ended:
            _touchEndPosition = ToVec3(touch.position);
            CheckForSwipe();
            // Called for each ended touch, swipe or not, and after any swipe callback. _isTouching
            // is cleared last because CheckForSwipe does nothing without it.
            _endCallback.Call(nullptr);
            _isTouching = false;
            break;
        case engine::TouchPhase::Stationary:
        case engine::TouchPhase::Canceled:
            break;
        }
    }
}

void SwipeDetector::CheckForSwipe() {
    if (!_isTouching) return;
    if (const auto direction = SwipeDirection(_touchStartPosition, _touchEndPosition)) {
        // The data lives on the stack, so listeners may use the pointer only during the call.
        SwipeCallbackData data(*direction);
        _callback.Call(&data);
    }
}

}  // namespace Vantorel
