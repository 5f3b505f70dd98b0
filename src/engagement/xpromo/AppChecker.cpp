#include "engagement/xpromo/AppChecker.h"

#include "platform/appchecker/AppCheckerBridge.h"

#include <memory>
#include <variant>
#include <vector>

namespace Vantorel {
namespace {

platform::BridgeObject& Bridge() {
    static const std::unique_ptr<platform::BridgeObject> bridge = platform::CreateAppCheckerBridge();
    return *bridge;
}

}  // namespace

bool AppChecker::IsAppInstalled(const std::string& androidPackageName, const std::string& /*iosUrlScheme*/) {
    const platform::BridgeResult result = Bridge().Call("IsAppInstalled", {androidPackageName});
    const bool* installed = std::get_if<bool>(&result);
    return installed != nullptr && *installed;
}

void AppChecker::LaunchApp(const std::string& androidPackageName, const std::string& /*iosUrlScheme*/) {
    Bridge().Call("LaunchApp", {androidPackageName});
}

}  // namespace Vantorel
