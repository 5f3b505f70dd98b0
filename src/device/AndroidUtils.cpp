#include "device/AndroidUtils.h"

#include "engine/core/Log.h"
#include "util/BuildSettings.h"

#include <charconv>
#include <string>

namespace Vantorel {

int AndroidUtils::GetSDKLevel() {
    // No Java VM on the desktop: the build says which API level it stands for.
    const std::string text = util::BuildSetting("android.desktopApiLevel");
    int level = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    if (error != std::errc() || end != text.data() + text.size() || level < 0) {
        engine::LogWarning("[AndroidUtils | GetSDKLevel] android.desktopApiLevel '{}' is not an API level; 0", text);
        return 0;
    }
    return level;
}

}  // namespace Vantorel
