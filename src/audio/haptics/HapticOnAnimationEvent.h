/*
 * A component whose parameterless handlers each choose one feedback kind and pass it to
 * FireHapticEvent, which does the service lookup and the call.
 */
#pragma once
// Animation events call these by name to vibrate (0 loops, duration 0).
#include "audio/haptics/HapticFeedbackService.h"
#include "engine/core/Component.h"

namespace engine {
class ComponentRegistry;
}

class HapticOnAnimationEvent final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    void OnLightImpact() { FireHapticEvent(Vantorel::HapticFeedbackService::FeedbackType::eImpactLight); }
    void OnMediumImpact() { FireHapticEvent(Vantorel::HapticFeedbackService::FeedbackType::eImpactMedium); }
    void OnHeavyImpact() { FireHapticEvent(Vantorel::HapticFeedbackService::FeedbackType::eImpactHeavy); }
    void OnSelection() { FireHapticEvent(Vantorel::HapticFeedbackService::FeedbackType::eSelection); }
    void FireHapticEvent(Vantorel::HapticFeedbackService::FeedbackType feedbackType);

private:
    // Not owned. It is filled on first use and not cleared by this class, so the service has to
    // outlive the component.
    Vantorel::HapticFeedbackService* _feedbackService = nullptr;
};
