#pragma once
// The product-analytics SDK as the analytics router uses it.
//
// Android: an implementation over the vendor's Android SDK calls its client's
// enableLogging, initialize(context, apiKey), setOptOut, setUserId, setUserProperties
// (a JSONObject made from the map) and logEvent(name, JSONObject) through JNI on the main
// thread; the SDK keeps its own queue, so Pump and Flush do nothing there. The desktop
// implementation (DesktopProductAnalytics) uploads to the service's batch event intake
// through its own outbox.
#include "platform/outbox/AnalyticsBackend.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace platform {

class ProductAnalyticsSdk : public AnalyticsBackend {
public:
    virtual void EnableLogging(bool enabled) = 0;
    virtual void Initialize(const std::string& apiKey) = 0;
    // True stops all sending; the desktop client also deletes what it has not sent.
    virtual void SetOptOut(bool optOut) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetUserProperties(const nlohmann::ordered_json& properties) = 0;
    virtual void LogEvent(const std::string& eventType, const nlohmann::ordered_json& eventProperties) = 0;
    // With the members of `eventProperties` whose key is on `keys`, in the map's order. This one
    // makes that map; an SDK may write them without it.
    virtual void LogEvent(const std::string& eventType, const nlohmann::ordered_json& eventProperties,
                          const std::vector<std::string>& keys);
};

}  // namespace platform
