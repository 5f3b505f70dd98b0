#pragma once
// Turns touch movements into up, down, left and right swipes. Every touch of the frame is
// measured against one shared start and end position; by default once, when the touch ends,
// or (DetectOnEnd false) on every move, so a swipe then needs a fast move within a frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "foundation/observer/Callback.h"
#include "foundation/observer/SwipeCallbackData.h"

namespace engine {
class ComponentRegistry;
}

namespace Vantorel {

class SwipeDetector final : public engine::Component {
public:
    using SwipeCallback = Patterns::Observer::Callback<SwipeCallbackData>;
    using EndCallback = Patterns::Observer::Callback<>;

    static constexpr float kSwipeThreshold = 20.0f;  // pixels along the main axis

    static void Register(engine::ComponentRegistry& registry);

    void SetCallback(SwipeCallback::Delegate callbackDelegate) { _callback.Add(std::move(callbackDelegate)); }
    void RemoveCallback(const SwipeCallback::Delegate& callbackDelegate) { _callback.Remove(callbackDelegate); }
    void SetEndCallback(EndCallback::Delegate callbackDelegate) { _endCallback.Add(std::move(callbackDelegate)); }
    // The touch in progress produces no swipe; its end is still reported.
    void CancelSwipe() { _isTouching = false; }

    bool DetectOnEnd() const { return _detectOnEnd; }
    void SetDetectOnEnd(bool detectOnEnd) { _detectOnEnd = detectOnEnd; }

protected:
    void OnFrame() override;

private:
    void CheckForSwipe();

    engine::Vec3 _touchStartPosition{};
    engine::Vec3 _touchEndPosition{};
    bool _detectOnEnd = true;
    bool _isTouching = false;
    SwipeCallback _callback;
    EndCallback _endCallback;
};

}  // namespace Vantorel
