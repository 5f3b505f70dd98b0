/*
 * Pairs an event's name with its state, both fixed at construction, for handlers to read.
 */
#pragma once
// An animation event forwarded by an animation event listener.
#include "foundation/observer/CallbackData.h"

#include <string>
#include <utility>

namespace Vantorel {

enum class eAnimationState { eComplete = 0 };

class AnimationCallbackData final : public Patterns::Observer::CallbackData {
public:
    AnimationCallbackData(std::string animationEventName, eAnimationState state)
        : _animationEventName(std::move(animationEventName)), _state(state) {}

    // Refers to the string held here, so copy it to keep it after this object is gone.
    const std::string& EventName() const { return _animationEventName; }
    eAnimationState State() const { return _state; }

private:
    std::string _animationEventName;
    eAnimationState _state;
};

}  // namespace Vantorel
