#pragma once
// What the router does with each back end: whether it is used, which events it gets, under
// which names and with which properties, with which keys. A value record copied whole.
#include "analytics/router/TrackingOption.h"
#include "analytics/standard/DynamicGameProperties.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel {

class DefaultStandardAnalyticsImpl;

// Map entries keep the order they were inserted in, as the configuration lists them.
using OrderedStringMap = std::vector<std::pair<std::string, std::string>>;
using OrderedIntMap = std::vector<std::pair<std::string, int>>;
using OrderedListMap = std::vector<std::pair<std::string, std::vector<std::string>>>;

struct AnalyticsConfig {
    TrackingOption adjust = TrackingOption::eDisabled;
    std::string adjustAppToken;
    eEnvironment env = eEnvironment::eSandbox;
    OrderedStringMap adjustIds;
    TrackingOption amplitude = TrackingOption::eDisabled;
    std::string amplitudeApiKey;
    std::string amplitudeKillSwitchUrl;
    std::string amplitudeKillSwitchApiKey;
    std::vector<std::string> amplitudeIgnoredEvents;
    std::vector<std::string> amplitudeVitalEvents;
    OrderedIntMap amplitudeSampleSettings;
    std::vector<std::string> amplitudeSuperProperties;
    OrderedListMap amplitudeEventProperties;
    AmplitudeKillSwitchQueryRule amplitudeKillSwitchQueryRule = AmplitudeKillSwitchQueryRule::eNever;
    TrackingOption facebook = TrackingOption::eDisabled;
    std::vector<std::string> facebookSupportedEvents;
    OrderedStringMap facebookSupportedCustomNames;
    OrderedListMap facebookEventProperties;
    std::vector<std::string> playerBankCurrenciesToReport;
    std::shared_ptr<DefaultStandardAnalyticsImpl> impl;
    std::function<void(DynamicGameProperties& values)> dynamicGamePropertiesCallback;
    bool extraCurrencyParameters = false;
    std::string coinId;
};

// Lookups in the ordered maps; nullptr when the key is absent.
template <class Value>
const Value* Find(const std::vector<std::pair<std::string, Value>>& map, std::string_view key) {
    for (const auto& [name, value] : map)
        if (name == key) return &value;
    return nullptr;
}
bool Contains(const std::vector<std::string>& list, std::string_view name);

}  // namespace Vantorel
