#pragma once
// The attribution SDK as the analytics router uses it: start it once with a configuration,
// track an event by its token, read the install's attribution.
//
// Android: an implementation over the vendor's Android SDK builds its config object from
// AttributionConfig through JNI (app token, environment, log level, the background, buffering
// and deferred deep-link flags), registers a Java attribution listener that posts back to the
// main thread, and calls the SDK's static trackEvent with an event object of the token. Its
// lifecycle hooks (resume/pause) come from the activity, so Pump and Flush do nothing there.
// The desktop implementation (DesktopAttribution) sends each event to the service's
// server-to-server event intake through its own outbox.
#include "platform/outbox/AnalyticsBackend.h"

#include <functional>
#include <optional>
#include <string>

namespace platform {

struct Attribution {
    std::string trackerToken;
    std::string trackerName;
    std::string network;
    std::string campaign;
    std::string adgroup;
    std::string creative;
};

enum class AttributionLogLevel { eVerbose, eInfo, eWarn, eError, eSuppress };

struct AttributionConfig {
    std::string appToken;
    bool production = false;
    bool allowSuppressLogLevel = false;
    AttributionLogLevel logLevel = AttributionLogLevel::eInfo;
    bool sendInBackground = false;
    bool eventBuffering = false;
    bool launchDeferredDeeplink = true;
    // Called on the main thread when the attribution changes; nullopt when none is known.
    std::function<void(const std::optional<Attribution>&)> attributionChanged;
};

class AttributionSdk : public AnalyticsBackend {
public:
    virtual void Start(AttributionConfig config) = 0;
    virtual void TrackEvent(const std::string& eventToken) = 0;
    virtual std::optional<Attribution> CurrentAttribution() const = 0;
};

}  // namespace platform
