#pragma once
// The registered service through which every analytics event leaves the device. It hands
// each event to up to three back ends (attribution, product analytics, social app events)
// as its configuration says: which events each gets, under which names, with which
// properties. The product-analytics side also samples per device, waits for a remote kill
// switch and follows the player's consent to targeted analytics.
#include "analytics/router/AdjustTrackingInfo.h"
#include "analytics/router/AnalyticsConfig.h"
#include "foundation/services/Service.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
struct Attribution;
}

namespace Vantorel {

class PermissionData;
class PermissionDatastore;

// Which back ends one event reached, for the developer view.
struct AnalyticsRoute {
    bool adjust = false;
    enum class Amplitude { eSkipped, eQueued, eSent } amplitude = Amplitude::eSkipped;
    bool facebook = false;
    std::string facebookName;
};

class AnalyticsService final : public Service {
public:
    using Properties = nlohmann::ordered_json;
    using AttributionChangedCallback = std::function<void(const AdjustTrackingInfo& info, bool restored)>;

    struct AmplitudeEvent {
        std::string eventToken;
        Properties eventProperties;
        Properties userProperties;
    };

    static constexpr const char* kSamplingRate = "sampling_rate";
    static constexpr const char* kUserSampleAssignment = "user_sampling_assignment";
    static constexpr const char* kSampleGroupLocalDataKey = "__samplingRate";
    // Seconds after the kill switch's answer before a "session_account" asks it again.
    static constexpr std::int64_t kKillSwitchReaskSeconds = 300;

    explicit AnalyticsService(AnalyticsConfig config);
    ~AnalyticsService() override;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // Makes an event's user properties; asked only by a route that sends or queues them.
    class UserPropertiesSource {
    public:
        virtual Properties& Make() = 0;

    protected:
        ~UserPropertiesSource() = default;
    };

    // Either map may be nullptr (absent). The event map is the caller's: sampling adds to it.
    void TrackEvent(const std::string& eventToken, Properties* eventProperties, Properties* userProperties);
    // As above, with the user properties made only when the product-analytics route uses them.
    void TrackEvent(const std::string& eventToken, Properties* eventProperties, UserPropertiesSource& userProperties);
    void AddAmplitudeSuperProperties(Properties& properties);
    void SetAdjustAttributionChangedCallback(AttributionChangedCallback action);
    const std::optional<AdjustTrackingInfo>& GetAdjustTrackingInfo() const { return _adjustTrackingInfo; }
    AnalyticsConfig GetConfig() const { return _config; }
    const AnalyticsConfig& Config() const { return _config; }
    int GetSampleGroup() const { return _sampleGroup; }
    void SetAdjustTrackingOption(TrackingOption option) { _config.adjust = option; }
    void SetAmplitudeTrackingOption(TrackingOption option) { _config.amplitude = option; }
    void SetFacebookTrackingOption(TrackingOption option) { _config.facebook = option; }

    // Never called: nothing reaches that service through the router.
    void TrackEventOnGameAnalytics(const std::string& /*eventToken*/, const Properties& /*data*/) {}

    void Update(float deltaTime) override;
    void OnApplicationDidEnterBackground() override;

    static void GetDebugInfo();
    static void GetDebugInfoExt();
    // The two reports as text (what the console commands log).
    std::string DebugInfo() const;
    std::string DebugInfoExt() const;

    bool AmplitudeKillSwitchInfoFetched() const { return _amplitudeKillSwitchInfoFetched; }
    std::int64_t AmplitudeKillSwitchInfoFetchedTime() const { return _amplitudeKillSwitchInfoFetchedTime; }
    bool HasTrackingPermission() const { return _hasTrackingPermission; }
    const std::vector<AmplitudeEvent>& AmplitudeQueuedEvents() const { return _amplitudeQueuedEvents; }
    const AnalyticsRoute& LastRoute() const { return _lastRoute; }

    void OnKillSwitchRequestFinished(TrackingOption option);
    void OnPermissionUpdated(PermissionData* data);

private:
    void TrackEventOnAdjust(const std::string& eventToken);
    void TrackEventOnAmplitude(const std::string& eventToken, Properties* eventProperties, Properties* userProperties);
    void TrackEventOnAmplitude(const std::string& eventToken, Properties* eventProperties,
                               UserPropertiesSource& userProperties);
    void TrackEventOnFB(const std::string& eventToken, const Properties* data);
    // Hands the SDK the members of `properties` that are super properties, through `super`: a
    // map kept for that caller, refilled in place.
    void SetSuperPropertiesOf(const Properties& properties, Properties& super);
    bool ShouldSendAmplitudeEvent(const std::string& eventName, Properties& properties);
    void AdjustAttributionChanged(const std::optional<platform::Attribution>& attribution);
    void LoadOrDrawSampleGroup();

    AnalyticsConfig _config;
    AttributionChangedCallback _adjustAttributionChangedCallback;
    std::optional<AdjustTrackingInfo> _adjustTrackingInfo;
    int _sampleGroup = -1;
    bool _amplitudeKillSwitchInfoFetched = false;
    std::int64_t _amplitudeKillSwitchInfoFetchedTime = 0;
    bool _hasTrackingPermission = true;
    std::vector<AmplitudeEvent> _amplitudeQueuedEvents;

    PermissionDatastore* _permissionStore = nullptr;
    AnalyticsRoute _lastRoute;
    // Refilled for each event the product-analytics side sends: no map made per event.
    Properties _superProperties;
    Properties _sampleGroupProperties;
    Properties _sampleGroupSuperProperties;
};

}  // namespace Vantorel
