/*
 * Fixes a swipe's direction at construction and hands it to listeners as one of four values, with
 * none for an unknown direction.
 */
#pragma once
// The direction of a recognised swipe.
#include "foundation/observer/CallbackData.h"

namespace Vantorel {

class SwipeCallbackData final : public Patterns::Observer::CallbackData {
public:
    enum class eDirection { eUp = 0, eDown = 1, eLeft = 2, eRight = 3 };

    explicit SwipeCallbackData(eDirection direction) : _direction(direction) {}

    eDirection Direction() const { return _direction; }

private:
    eDirection _direction;
};

}  // namespace Vantorel
