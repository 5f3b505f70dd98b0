#pragma once
// The "LocalNotificationService" bridge object for this platform. On Android the factory
// returns the JNI object of the studio's class (see BridgeObject.h) and none of the desktop
// parts below exist; the calling service is the same on both.
//
// On the desktop the pending notifications are kept in the data folder
// ("notifications.json"), so they outlive the process the way posted notifications outlive
// the game on a phone. Where the session bus has a desktop notification service, each posted
// reminder is also shown through it when it comes due (the game suspended but running), a
// click on it brings the game to the front and makes it the received notification (its
// metadata, source 1: the game was woken by it), and cancelling closes the shown ones.
// When the object is created, pending notifications whose due time passed while the game
// was closed are taken out of the file: with a notification service they are shown now (a
// click on one reports source 2, it arrived while the game ran); without one each is logged
// and the first becomes the received one (source 0: the game was launched by it), as if the
// player had tapped it. Every call is also recorded and logged by the desktop bridge.
#include "platform/bridge/BridgeObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Current time as whole seconds since the Unix epoch (UTC).
using UtcSecondsClock = std::function<std::int64_t()>;
std::int64_t SystemUtcSeconds();

struct LocalNotificationBridgeOptions {
    UtcSecondsClock now = SystemUtcSeconds;
    // Whether to look for the desktop's notification service at all; false keeps to the file.
    bool useBus = true;
    // The bus to look on; empty: the session bus of the environment.
    std::string busAddress;
    // The name the desktop shows as the sender.
    std::string appName = "Tumbleroo";
};

std::unique_ptr<BridgeObject> CreateLocalNotificationBridge(LocalNotificationBridgeOptions options = {});

}  // namespace platform
