/*
 * Passes a button's clicks to the haptic service with the feedback type, loop count and duration
 * set on the component. It subscribes on creation, finds the service at the first event and drops
 * the subscription on destruction.
 */
#include "audio/haptics/ButtonHapticFeedback.h"

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"

void ButtonHapticFeedback::Register(engine::ComponentRegistry& registry) {
    registry.Register<ButtonHapticFeedback>("ButtonHapticFeedback")
        .Field("_feedbackType", &ButtonHapticFeedback::_feedbackType)
        .Field("_numberOfLoops", &ButtonHapticFeedback::_numberOfLoops)
        .Field("_loopDuration", &ButtonHapticFeedback::_loopDuration)
        .Method("FireHapticEvent", &ButtonHapticFeedback::FireHapticEvent);
}

void ButtonHapticFeedback::OnCreate() {
    engine::Button* const button = GetComponent<engine::Button>();
    // A missing button only costs the automatic trigger; FireHapticEvent remains callable by its
    // registered name.
    if (!button) {
        engine::LogWarning("[ButtonHapticFeedback | OnCreate] '{}' has no button", GetObject().Name());
        return;
    }
    _click = button->OnClick().Subscribe<&ButtonHapticFeedback::FireHapticEvent>(this);
}

void ButtonHapticFeedback::OnDestroy() { _click.Reset(); }

void ButtonHapticFeedback::FireHapticEvent() {
    // Looked up once and kept, so later clicks skip the search. A null result is not final: the
    // next event tries again.
    if (!_feedbackService) _feedbackService = Vantorel::HapticFeedbackService::FindOrRegister();
    if (_feedbackService) _feedbackService->FireEvent(_feedbackType, _numberOfLoops, _loopDuration);
}
