/*
 * Wraps the recording bridge object so that an impact call also reaches a controller. A call's
 * arguments are turned into a strength, the call is passed on to be recorded, and the strength is
 * then played; the caller gets the recorder's result, whether or not anything rumbled.
 */
#include "platform/haptics/HapticsBridge.h"

#include "platform/haptics/ControllerRumble.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

constexpr std::array<RumbleStrength, 3> kImpacts = {{
    {0x3000, 0x6000, 60},   // light: a short, high tick
    {0x8000, 0x8000, 110},  // medium
    {0xFFFF, 0xC000, 180},  // heavy: both motors, longest
}};
constexpr float kMaxRumbleSeconds = 2.0f;

const std::int32_t* IntAt(const std::vector<BridgeArg>& args, std::size_t i) {
    return i < args.size() ? std::get_if<std::int32_t>(&args[i]) : nullptr;
}

class DesktopHapticsBridge final : public BridgeObject {
public:
    DesktopHapticsBridge() : _recorded(CreateBridgeObject("HapticFeedbackService")) {}

    BridgeResult Call(std::string_view method, const std::vector<BridgeArg>& args) override {
        // Stays all zero for other methods, a wrong argument count or a wrong argument type, and
        // Rumble() returns at once on zero milliseconds.
        RumbleStrength strength;
        if (method == "giveFeedback" && args.size() == 4) {
            const std::int32_t* kind = IntAt(args, 1);
            const std::int32_t* loops = IntAt(args, 2);
            const float* duration = std::get_if<float>(&args[3]);
            if (kind && loops && duration) strength = RumbleFor(*kind, *loops, *duration);
        }
        BridgeResult result = _recorded->Call(method, args);
        _rumble.Rumble(strength);
        return result;
    }
    const std::string& ClassName() const override { return _recorded->ClassName(); }

private:
    std::unique_ptr<BridgeObject> _recorded;
    ControllerRumble _rumble;
};

}  // namespace

RumbleStrength RumbleFor(std::int32_t kind, std::int32_t loops, float loopDuration) {
    if (kind < 0 || kind >= static_cast<std::int32_t>(kImpacts.size())) return {};
    RumbleStrength strength = kImpacts[static_cast<std::size_t>(kind)];
    if (loopDuration > 0) {
        // Loops 3 at 0.25 s give 0.75 s, so 750 ms; loops 10 at 0.5 s give 5 s, cut to 2000 ms.
        // Loops of 0 or less count as one. Capping before the conversion keeps the float within
        // the integer's range.
        const float seconds = std::min(static_cast<float>(std::max(loops, 1)) * loopDuration, kMaxRumbleSeconds);
        strength.milliseconds = static_cast<std::uint32_t>(seconds * 1000.0f + 0.5f);
    }
    return strength;
}

std::unique_ptr<BridgeObject> CreateHapticFeedbackBridge() { return std::make_unique<DesktopHapticsBridge>(); }

}  // namespace platform
