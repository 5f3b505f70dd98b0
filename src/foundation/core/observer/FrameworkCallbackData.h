/*
 * Each type takes its values in the constructor and offers only getters, so handlers called in
 * turn with the same object read the same values.
 */
#pragma once
// Callback arguments of the framework: ad results, animation events, swipes.
#include "foundation/core/observer/CallbackData.h"

#include <cstdint>
#include <string>

namespace Vantorel {

class AdCallbackData final : public Patterns::Observer::CallbackData {
public:
    explicit AdCallbackData(bool success) : _success(success) {}
    bool Success() const { return _success; }

private:
    bool _success;
};

enum class eAnimationState : std::int32_t { eComplete = 0 };

class AnimationCallbackData final : public Patterns::Observer::CallbackData {
public:
    // The name is taken by value and moved in, so a temporary string is not copied.
    AnimationCallbackData(std::string animationEventName, eAnimationState state)
        : _animationEventName(std::move(animationEventName)), _state(state) {}
    // The reference lives only as long as this object; a handler that needs the name later must
    // copy it.
    const std::string& EventName() const { return _animationEventName; }
    eAnimationState State() const { return _state; }

private:
    std::string _animationEventName;
    eAnimationState _state;
};

enum class eDirection : std::int32_t { eUp = 0, eDown = 1, eLeft = 2, eRight = 3 };

class SwipeCallbackData final : public Patterns::Observer::CallbackData {
public:
    explicit SwipeCallbackData(eDirection direction) : _direction(direction) {}
    eDirection Direction() const { return _direction; }

private:
    eDirection _direction;
};

}  // namespace Vantorel
