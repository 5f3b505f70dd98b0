/*
 * Turns physics contacts into vibrations. The engine callbacks in the header pass a contact kind
 * to Contact, which asks FiresOn for that kind's flag and, if it is set, lets FireHapticEvent send
 * the configured feedback to the service.
 */
#include "audio/haptics/HapticOnCollision.h"

#include "engine/core/Templates.h"

// The strings are the names under which the engine knows these members, so renaming a C++ member
// does not require changing its string. FireHapticEvent is registered too and, called that way,
// ignores the contact flags.
void HapticOnCollision::Register(engine::ComponentRegistry& registry) {
    registry.Register<HapticOnCollision>("HapticOnCollision")
        .Field("_fireOnCollisionEnter", &HapticOnCollision::_fireOnCollisionEnter)
        .Field("_fireOnCollisionExit", &HapticOnCollision::_fireOnCollisionExit)
        .Field("_fireOnTriggerEnter", &HapticOnCollision::_fireOnTriggerEnter)
        .Field("_fireOnTriggerExit", &HapticOnCollision::_fireOnTriggerExit)
        .Field("_fireOn2DCollisionEnter", &HapticOnCollision::_fireOn2DCollisionEnter)
        .Field("_fireOn2DCollisionExit", &HapticOnCollision::_fireOn2DCollisionExit)
        .Field("_fireOn2DTriggerEnter", &HapticOnCollision::_fireOn2DTriggerEnter)
        .Field("_fireOn2DTriggerExit", &HapticOnCollision::_fireOn2DTriggerExit)
        .Field("_feedbackType", &HapticOnCollision::_feedbackType)
        .Field("_numberOfLoops", &HapticOnCollision::_numberOfLoops)
        .Field("_loopDuration", &HapticOnCollision::_loopDuration)
        .Method("FireHapticEvent", &HapticOnCollision::FireHapticEvent);
}

void HapticOnCollision::FireHapticEvent() {
    // The service is cached after the first successful lookup; while none is found the request is
    // dropped and the next one looks again.
    if (!_feedbackService) _feedbackService = Vantorel::HapticFeedbackService::FindOrRegister();
    if (_feedbackService) _feedbackService->FireEvent(_feedbackType, _numberOfLoops, _loopDuration);
}

bool HapticOnCollision::FiresOn(ContactKind kind) const {
    switch (kind) {
        case ContactKind::CollisionEnter: return _fireOnCollisionEnter;
        case ContactKind::CollisionExit: return _fireOnCollisionExit;
        case ContactKind::TriggerEnter: return _fireOnTriggerEnter;
        case ContactKind::TriggerExit: return _fireOnTriggerExit;
        case ContactKind::Collision2DEnter: return _fireOn2DCollisionEnter;
        case ContactKind::Collision2DExit: return _fireOn2DCollisionExit;
        case ContactKind::Trigger2DEnter: return _fireOn2DTriggerEnter;
        case ContactKind::Trigger2DExit: return _fireOn2DTriggerExit;
    }
    // Reached only by a value outside the enumeration, which then fires nothing.
    return false;
}

void HapticOnCollision::Contact(ContactKind kind) {
    if (FiresOn(kind)) FireHapticEvent();
}
