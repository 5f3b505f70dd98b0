#pragma once
// Vibrates on its object's physics contacts, per contact kind as configured. The engine has
// 3D physics only: the 2D flags are kept for templates and reach Contact() only when called.
#include "audio/haptics/HapticFeedbackService.h"
#include "engine/core/Component.h"

namespace engine {
class ComponentRegistry;
}

class HapticOnCollision final : public engine::Component {
public:
    enum class ContactKind {
        CollisionEnter,
        CollisionExit,
        TriggerEnter,
        TriggerExit,
        Collision2DEnter,
        Collision2DExit,
        Trigger2DEnter,
        Trigger2DExit,
    };

    static void Register(engine::ComponentRegistry& registry);

    // Whether a contact of that kind fires feedback.
    bool FiresOn(ContactKind kind) const;
    // A contact happened: fires feedback when its flag is set.
    void Contact(ContactKind kind);
    void FireHapticEvent();

    bool _fireOnCollisionEnter = true;
    bool _fireOnCollisionExit = false;
    bool _fireOnTriggerEnter = false;
    bool _fireOnTriggerExit = false;
    bool _fireOn2DCollisionEnter = true;
    bool _fireOn2DCollisionExit = false;
    bool _fireOn2DTriggerEnter = false;
    bool _fireOn2DTriggerExit = false;
    Vantorel::HapticFeedbackService::FeedbackType _feedbackType = Vantorel::HapticFeedbackService::FeedbackType::eImpactLight;
    std::int32_t _numberOfLoops = 0;
    float _loopDuration = 0;

protected:
    void OnCollisionEnter(const engine::Collision&) override { Contact(ContactKind::CollisionEnter); }
    void OnCollisionExit(const engine::Collision&) override { Contact(ContactKind::CollisionExit); }
    void OnTriggerEnter(engine::Collider&) override { Contact(ContactKind::TriggerEnter); }
    void OnTriggerExit(engine::Collider*) override { Contact(ContactKind::TriggerExit); }

private:
    Vantorel::HapticFeedbackService* _feedbackService = nullptr;
};
