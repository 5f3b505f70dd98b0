/*
 * Registers SwipeDetector and AnalogueStick together, so a single call makes both available to
 * templates.
 */
#include "ui/gestures/GestureComponents.h"

#include "ui/gestures/AnalogueStick.h"
#include "ui/gestures/SwipeDetector.h"

namespace Vantorel {

void RegisterGestureComponents(engine::ComponentRegistry& registry) {
    SwipeDetector::Register(registry);
    AnalogueStick::Register(registry);
}

}  // namespace Vantorel
