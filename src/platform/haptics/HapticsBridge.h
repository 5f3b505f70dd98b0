#pragma once
// The haptics bridge object for this platform. On the desktop every call is recorded by the
// desktop bridge as usual, and a "giveFeedback" impact also rumbles the first connected game
// controller; with no controller the record is all that happens.
#include "platform/bridge/BridgeObject.h"

#include <cstdint>
#include <memory>

namespace platform {

// How hard and how long one impact rumbles: motor strengths (0..0xFFFF) and milliseconds.
struct RumbleStrength {
    std::uint16_t lowFrequency = 0;
    std::uint16_t highFrequency = 0;
    std::uint32_t milliseconds = 0;
};

// By feedback kind: 0 light, 1 medium, 2 heavy; anything else does not rumble (all zero).
// A positive loop duration rumbles for max(1, loops) x that duration instead, capped at 2 s.
RumbleStrength RumbleFor(std::int32_t kind, std::int32_t loops, float loopDuration);

std::unique_ptr<BridgeObject> CreateHapticFeedbackBridge();

}  // namespace platform
