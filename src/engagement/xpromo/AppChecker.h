#pragma once
// Asks the platform whether another app is installed and brings it up, through the studio's
// "AppChecker" bridge class (made on first use, kept for the process). The iOS URL scheme
// is not used by the Android bridge.
#include <string>

namespace Vantorel {

class AppChecker {
public:
    static bool IsAppInstalled(const std::string& androidPackageName, const std::string& iosUrlScheme);
    static void LaunchApp(const std::string& androidPackageName, const std::string& iosUrlScheme);
};

}  // namespace Vantorel
