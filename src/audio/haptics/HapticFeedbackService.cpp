#include "audio/haptics/HapticFeedbackService.h"

namespace Vantorel {

HapticFeedbackService::HapticFeedbackService()
    : _hapticFeedbackService(platform::CreateBridgeObject("HapticFeedbackService")) {}

void HapticFeedbackService::FireEvent(FeedbackType type, std::int32_t numberOfLoops, float loopDuration) {
    if (_isEnabled) FireEventForPlatform(type, numberOfLoops, loopDuration);
}

void HapticFeedbackService::FireEventForPlatform(FeedbackType type, std::int32_t numberOfLoops, float loopDuration) {
    if (!FeedbackTypeMethods::IsImpact(type)) return;
    _hapticFeedbackService->Call("giveFeedback",
                                 {std::int32_t{0}, static_cast<std::int32_t>(type), numberOfLoops, loopDuration});
}

}  // namespace Vantorel
