#pragma once
// Vibrates when its button is clicked. Joins the button's click listeners on creation and
// leaves them when destroyed.
#include "audio/haptics/HapticFeedbackService.h"
#include "engine/core/Component.h"
#include "engine/core/Subscription.h"

#include <cstdint>

namespace engine {
class Button;
class ComponentRegistry;
}  // namespace engine

class ButtonHapticFeedback final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    void FireHapticEvent();

    Vantorel::HapticFeedbackService::FeedbackType _feedbackType = Vantorel::HapticFeedbackService::FeedbackType::eImpactLight;
    std::int32_t _numberOfLoops = 0;
    float _loopDuration = 0;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Vantorel::HapticFeedbackService* _feedbackService = nullptr;
    engine::Subscription _click;
};
