/*
 * Call appends the method and its arguments to a list before it answers, so methods without an
 * answer of their own are kept too. A test sets the public fields first, runs the code that talks
 * to the bridge, and then picks out the calls of one method with Calls().
 */
#pragma once
// Stands in for the "LocalNotificationService" bridge object: records every call and answers
// the permission and tapped-notification questions from its fields.
#include "platform/bridge/BridgeObject.h"

#include <string>
#include <vector>

class FakeNotificationBridge final : public platform::BridgeObject {
public:
    platform::BridgeResult Call(std::string_view method, const std::vector<platform::BridgeArg>& args) override {
        calls.push_back({_className, std::string(method), args});
        if (method == "hasPermissionForNotifications") return permission;
        if (method == "hasReceivedNotification") return received;
        if (method == "getReceivedNotificationMetadata") return metadata;
        if (method == "getReceivedNotificationSource") return source;
        // Only the flag is reset; metadata and source keep their values and would still be
        // returned if asked for.
        if (method == "resetNotificationInfo") received = false;
        return {};
    }
    const std::string& ClassName() const override { return _className; }

    // Returns copies in the order the calls were made, so the result stays valid when more calls
    // arrive.
    std::vector<platform::BridgeCall> Calls(std::string_view method) const {
        std::vector<platform::BridgeCall> matching;
        for (const auto& call : calls)
            if (call.method == method) matching.push_back(call);
        return matching;
    }

    std::vector<platform::BridgeCall> calls;
    bool permission = true;
    bool received = false;
    std::string metadata;
    std::int32_t source = 0;

private:
    std::string _className = "LocalNotificationService";
};
