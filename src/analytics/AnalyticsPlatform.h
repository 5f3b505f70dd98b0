#pragma once
// The running platform as the analytics reports name it ("Android" on Android devices).
#include <string_view>

namespace Vantorel {

constexpr std::string_view RunningPlatformName() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
    return "IPhonePlayer";
#elif defined(_WIN32)
    return "WindowsPlayer";
#else
    return "LinuxPlayer";
#endif
}

constexpr bool IsAndroid() { return RunningPlatformName() == "Android"; }

}  // namespace Vantorel
