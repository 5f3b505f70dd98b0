/*
 * Forwards impact feedback to the platform's haptics bridge, which is created together with the
 * service. An event passes the enabled switch, then the type filter, and then goes out as one
 * "giveFeedback" call.
 */
#include "audio/haptics/HapticFeedbackService.h"

#include "foundation/services/ServiceManager.h"
#include "platform/haptics/HapticsBridge.h"

namespace Vantorel {

HapticFeedbackService::HapticFeedbackService()
    : _hapticFeedbackService(platform::CreateHapticFeedbackBridge()) {
    // Room for the four arguments of a call, so refilling the list later need not allocate for it.
    _giveFeedbackArgs.reserve(4);
}

HapticFeedbackService* HapticFeedbackService::FindOrRegister() {
    ServiceManager* const registry = ServiceManager::GetInstance(true);
    if (!registry) return nullptr;
    // An already registered service is preferred, so callers share one instance and its enabled
    // state.
    if (auto* service = registry->GetService<HapticFeedbackService>()) return service;
    return registry->AddService(std::make_unique<HapticFeedbackService>());
}

void HapticFeedbackService::FireEvent(FeedbackType type, std::int32_t numberOfLoops, float loopDuration) {
    if (_isEnabled) FireEventForPlatform(type, numberOfLoops, loopDuration);
}

void HapticFeedbackService::FireEventForPlatform(FeedbackType type, std::int32_t numberOfLoops, float loopDuration) {
    // Types that are not impacts end here without reaching the bridge.
    if (!FeedbackTypeMethods::IsImpact(type)) return;
    // One argument list, refilled: impacts fire from collisions in the middle of a level.
    _giveFeedbackArgs.assign({std::int32_t{0}, static_cast<std::int32_t>(type), numberOfLoops, loopDuration});
    _hapticFeedbackService->Call("giveFeedback", _giveFeedbackArgs);
}

}  // namespace Vantorel
