#pragma once
// The social SDK's app events as the analytics set-up uses them: initialise once, report
// the app's activation, log app events.
//
// Android: an implementation over the vendor's Android SDK calls sdkInitialize with a
// callback that posts back to the main thread, AppEventsLogger.activateApp, and logEvent
// (name, Bundle of the parameters; valueToSum only when given) through JNI; the SDK batches
// and persists on its own, so Pump and Flush do nothing there. The desktop implementation
// (DesktopSocial) posts to the service's app-activities intake through its own outbox.
#include "platform/outbox/AnalyticsBackend.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class SocialSdk : public AnalyticsBackend {
public:
    virtual bool IsInitialized() const = 0;
    // `onInitialized` is called on the main thread, from a later Pump, once the SDK is ready.
    virtual void Init(std::function<void()> onInitialized) = 0;
    virtual void ActivateApp() = 0;
    // `parameters` nullptr: none.
    virtual void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                             const nlohmann::ordered_json* parameters) = 0;
    // With the members of the object `parameters` whose key is on `keys`, in the map's order
    // (none kept: no parameters). This one makes that map; an SDK may write them without it.
    virtual void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                             const nlohmann::ordered_json& parameters, const std::vector<std::string>& keys);
};

}  // namespace platform
