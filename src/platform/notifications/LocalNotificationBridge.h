#pragma once
// The "LocalNotificationService" bridge object for this platform. On the desktop it keeps the
// channels and pending notifications in the data folder ("notifications.json"). When the
// object is created, pending notifications whose due time has passed are delivered: each is
// logged and removed, and the first becomes the received one (its metadata, source 0: the
// game was launched by it), as if the player had tapped it. Every call is also recorded and
// logged by the desktop bridge.
#include "platform/bridge/BridgeObject.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// Current time as whole seconds since the Unix epoch (UTC).
using UtcSecondsClock = std::function<std::int64_t()>;
std::int64_t SystemUtcSeconds();

std::unique_ptr<BridgeObject> CreateLocalNotificationBridge(UtcSecondsClock now = SystemUtcSeconds);

}  // namespace platform
