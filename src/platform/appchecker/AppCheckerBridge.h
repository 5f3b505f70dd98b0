#pragma once
// The "AppChecker" bridge object for this platform. On the desktop "IsAppInstalled"(package)
// is true when a launcher "<package>.desktop" exists (see DesktopLaunchers.h) and false
// otherwise. "LaunchApp" only logs: a desktop cannot bring up an Android package, and even
// with a launcher nothing is run, so the game never starts processes from a name it was
// handed. A package name that is not [A-Za-z0-9_.]+ is refused with a log line (false /
// nothing). Every call is also recorded and logged by the desktop bridge.
#include "platform/bridge/BridgeObject.h"

#include <memory>

namespace platform {

std::unique_ptr<BridgeObject> CreateAppCheckerBridge();

}  // namespace platform
