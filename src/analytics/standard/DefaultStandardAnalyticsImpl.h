#pragma once
// The property builder of the standard analytics layer: fills the maps of the standard
// events, keeps the first-launch record in the local data file and the device's advertising
// identifier, and maps standard event names to custom ones. Virtual so that a game could
// bring its own through the configuration.
#include "analytics/standard/DynamicGameProperties.h"
#include "analytics/standard/PropertyRefill.h"
#include "analytics/standard/StandardAnalyticsInfo.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantorel {

class DefaultStandardAnalyticsImpl {
public:
    using Properties = nlohmann::ordered_json;

    static constexpr const char* kTrackedFirstLaunchKey = "__trackedFirstLaunch";
    static constexpr const char* kFirstLaunchTimeKey = "__firstLaunchTime";

    DefaultStandardAnalyticsImpl();
    virtual ~DefaultStandardAnalyticsImpl() = default;

    virtual void AddFacebookProperties(Properties& map);
    virtual void AddAdjustProperties(Properties& map);
    virtual void AddSessionProperties(Properties& map);
    virtual void AddSessionCounter(Properties& map);
    virtual void AddEventCounter(Properties& map);
    virtual void AddAdvertisementIdAsUserProperty(Properties& map);
    virtual void AddLocalTime(Properties& map);
    virtual void AddPlatformSocialGameProperties(Properties& map);
    virtual void AddBankProperties(Properties& map, const std::vector<std::string>& currenciesToReport);
    virtual void AddDynamicGameProperties(const DynamicGameProperties& values, Properties& map);
    virtual void AddDynamicProperties(Properties& map);
    // The same, for the user properties refilled in place each event (see PropertyRefill).
    virtual void AddFacebookProperties(PropertyRefill& refill);
    virtual void AddAdjustProperties(PropertyRefill& refill);
    virtual void AddSessionCounter(PropertyRefill& refill);
    virtual void AddEventCounter(PropertyRefill& refill);
    virtual void AddAdvertisementIdAsUserProperty(PropertyRefill& refill);
    virtual void AddPlatformSocialGameProperties(PropertyRefill& refill);
    virtual void AddBankProperties(PropertyRefill& refill, const std::vector<std::string>& currenciesToReport);
    virtual void AddDynamicGameProperties(const DynamicGameProperties& values, PropertyRefill& refill);
    virtual void SetSessionAccountProperties(const SessionAccountInfo& info, Properties& map);
    virtual void SetCurrencySpentProperties(const CurrencySpentInfo& info, Properties& map);
    virtual void SetSocialEventProperties(const SocialEventInfo& info, Properties& map);
    virtual void SetTosEventProperties(const TosEventInfo& info, Properties& map);
    virtual bool GetHasTrackedFirstLaunch();
    virtual void SetHasTrackedFirstLaunch();
    virtual std::int32_t GetFirstLaunchTime();
    virtual void SetCustomEventName(const std::string& standardName, const std::string& customName);
    virtual std::string GetCustomEventName(const std::string& eventName) const;

    static Properties ConvertAdsInfoToJson(const NamedCounts& list);
    // "yyyy’-‘MM’-‘dd’ ’HH’:’mm’:’ss" applied to a local date and time (its quote marks are copied).
    static std::string FormatLocalTime(std::int64_t localSecondsSinceEpoch);

    // The device's answer to the advertising-identifier request.
    void OnAdvertisingId(const std::string& identifier, bool trackingEnabled, const std::string& error);

private:
    std::vector<std::pair<std::string, std::string>> _mapStandardEventNamesToCustomNames;
    bool _hasSentAdvertisementID = false;
    std::string _deviceAdvertisingId;
    std::string _key;  // a made property name, kept from use to use
};

}  // namespace Vantorel
