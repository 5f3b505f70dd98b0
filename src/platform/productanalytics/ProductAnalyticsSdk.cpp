/*
 * Supplies the default filtered LogEvent for SDKs that do not write the kept members themselves.
 */
#include "platform/productanalytics/ProductAnalyticsSdk.h"

#include <algorithm>

namespace platform {

// Properties that are no object still log the event, with an empty map.
void ProductAnalyticsSdk::LogEvent(const std::string& eventType, const nlohmann::ordered_json& eventProperties,
                                   const std::vector<std::string>& keys) {
    nlohmann::ordered_json kept = nlohmann::ordered_json::object();
    if (eventProperties.is_object())
        for (auto it = eventProperties.begin(); it != eventProperties.end(); ++it)
            if (std::find(keys.begin(), keys.end(), it.key()) != keys.end()) kept[it.key()] = it.value();
    LogEvent(eventType, kept);
}

}  // namespace platform
