#include "engagement/xpromo/AppChecker.h"

#include "platform/appchecker/AppCheckerBridge.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Vantorel {
namespace {

platform::BridgeObject& Bridge() {
    static const std::unique_ptr<platform::BridgeObject> bridge = platform::CreateAppCheckerBridge();
    return *bridge;
}

// The one argument, refilled in place: a menu asks about its promoted apps each time it shows.
const std::vector<platform::BridgeArg>& PackageArgument(const std::string& package) {
    thread_local std::vector<platform::BridgeArg> args(1, std::string());
    std::get<std::string>(args[0]).assign(package);
    return args;
}

}  // namespace

bool AppChecker::IsAppInstalled(const std::string& androidPackageName, const std::string& /*iosUrlScheme*/) {
    const platform::BridgeResult result = Bridge().Call("IsAppInstalled", PackageArgument(androidPackageName));
    const bool* installed = std::get_if<bool>(&result);
    return installed != nullptr && *installed;
}

void AppChecker::LaunchApp(const std::string& androidPackageName, const std::string& /*iosUrlScheme*/) {
    Bridge().Call("LaunchApp", {androidPackageName});
}

}  // namespace Vantorel
