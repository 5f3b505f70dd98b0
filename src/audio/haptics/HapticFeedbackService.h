/*
 * Declares the service that game code asks for a vibration by kind, loop count and loop duration,
 * together with predicates that sort the kinds into impact, selection and notification. The haptic
 * components get the service from FindOrRegister and then call FireEvent on it. The enabled flag
 * starts true and belongs to the service object, so it holds for everyone sharing the registered
 * one.
 */
#pragma once
// Vibrates the phone for game moments through the haptics bridge; can be switched off.
#include "foundation/services/Service.h"
#include "platform/bridge/BridgeObject.h"

#include <cstdint>
#include <memory>

namespace Vantorel {

class HapticFeedbackService final : public Service {
public:
    enum class FeedbackType : std::int32_t {
        eImpactLight = 0,
        eImpactMedium = 1,
        eImpactHeavy = 2,
        eSelection = 3,
        eNotificationError = 4,
        eNotificationWarning = 5,
        eNotificationSuccess = 6,
    };

    HapticFeedbackService();
    // The registered service; one is made and registered when there is none yet.
    static HapticFeedbackService* FindOrRegister();
    void SetEnabled(bool enabled) { _isEnabled = enabled; }
    bool IsEnabled() const { return _isEnabled; }
    void FireEvent(FeedbackType type, std::int32_t numberOfLoops, float loopDuration);

private:
    void FireEventForPlatform(FeedbackType type, std::int32_t numberOfLoops, float loopDuration);

    bool _isEnabled = true;
    std::unique_ptr<platform::BridgeObject> _hapticFeedbackService;
    std::vector<platform::BridgeArg> _giveFeedbackArgs;
};

// The three tests split the kinds into separate groups: exactly one is true for each named value,
// so eSelection fails the other two. A new kind must be added to one of them, or it belongs to no
// group.
struct FeedbackTypeMethods {
    using FeedbackType = HapticFeedbackService::FeedbackType;
    static bool IsImpact(FeedbackType t) {
        return t == FeedbackType::eImpactLight || t == FeedbackType::eImpactMedium || t == FeedbackType::eImpactHeavy;
    }
    static bool IsSelection(FeedbackType t) { return t == FeedbackType::eSelection; }
    static bool IsNotification(FeedbackType t) {
        return t == FeedbackType::eNotificationError || t == FeedbackType::eNotificationWarning ||
               t == FeedbackType::eNotificationSuccess;
    }
};

}  // namespace Vantorel
