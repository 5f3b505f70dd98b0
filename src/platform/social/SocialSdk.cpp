/*
 * Supplies the default filtered LogAppEvent, which copies the kept parameters and forwards them.
 */
#include "platform/social/SocialSdk.h"

#include <algorithm>

namespace platform {

void SocialSdk::LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                            const nlohmann::ordered_json& parameters, const std::vector<std::string>& keys) {
    nlohmann::ordered_json kept = nlohmann::ordered_json::object();
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        if (std::find(keys.begin(), keys.end(), it.key()) != keys.end()) kept[it.key()] = it.value();
    // `kept` ends with this call, so an implementation must not hold on to the pointer.
    LogAppEvent(name, valueToSum, kept.empty() ? nullptr : &kept);
}

}  // namespace platform
