/*
 * Exposes the four parameterless handlers to the engine by string name and passes their requests
 * on to the shared haptics service.
 */
#include "audio/haptics/HapticOnAnimationEvent.h"

#include "engine/core/Templates.h"

void HapticOnAnimationEvent::Register(engine::ComponentRegistry& registry) {
    registry.Register<HapticOnAnimationEvent>("HapticOnAnimationEvent")
        .Method("OnLightImpact", &HapticOnAnimationEvent::OnLightImpact)
        .Method("OnMediumImpact", &HapticOnAnimationEvent::OnMediumImpact)
        .Method("OnHeavyImpact", &HapticOnAnimationEvent::OnHeavyImpact)
        .Method("OnSelection", &HapticOnAnimationEvent::OnSelection);
}

void HapticOnAnimationEvent::FireHapticEvent(Vantorel::HapticFeedbackService::FeedbackType feedbackType) {
    // Looked up on the first event and then kept. A failed lookup leaves the pointer null, so this
    // event is dropped and the next one tries again.
    if (!_feedbackService) _feedbackService = Vantorel::HapticFeedbackService::FindOrRegister();
    if (_feedbackService) _feedbackService->FireEvent(feedbackType, 0, 0);
}
