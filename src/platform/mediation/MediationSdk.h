#pragma once
// The ad-mediation SDK as the game uses it: exactly these calls and these notices, nothing
// more. Every call returns at once; results come back later as notices, on the main thread.
//
// Android: CreateMediationSdk() returns a JNI implementation over the vendor's Android SDK,
// which the Android app module adds as a Gradle dependency next to the studio's bridge
// classes. Each call below maps one to one onto a static method of a thin Java shim in
// com.quillferngames.quillfernandroid ("MediationBridge"), reached through
// SDL_AndroidGetJNIEnv() with the ids as jstrings and the enumerations as jints (their
// values are the vendor's). The shim registers the vendor's listeners and forwards each
// vendor callback to one native method per notice; since the vendor calls its listeners on
// the Android UI thread, those native methods only queue the notice, and the queue is
// drained into the MediationNotices listener at the start of the next frame on the game's
// thread. The consent state is read synchronously through the shim. iOS does the same
// through an Objective-C shim. Neither is part of the desktop tree.
//
// Desktop: a test ad network (TestAdNetwork.h) that serves labelled test creatives the way
// the vendors' test modes do, drawn by the game's own UI.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The SDK's banner positions; the values are the SDK's.
enum class AdPosition : std::int32_t {
    TopLeft = 0, TopCenter = 1, TopRight = 2, Centered = 3, BottomLeft = 4, BottomCenter = 5, BottomRight = 6,
};

// The SDK's consent states; the values are the SDK's.
enum class ConsentStatus : std::int32_t { Unknown = 0, Denied = 1, DoNotTrack = 2, PotentialWhitelist = 3, Consented = 4 };

// "Unknown", "Denied", "DoNotTrack", "PotentialWhitelist", "Consented".
std::string_view ConsentStatusName(ConsentStatus status);

struct MediationSdkConfiguration {
    std::string adUnitId;                       // any of the app's units; it initialises the SDK
    std::vector<std::string> mediatedNetworks;  // extra networks to start beside the SDK's own
    bool allowLegitimateInterest = false;
    std::optional<std::int32_t> logLevel;       // empty: the SDK's default
};

// Latitude and longitude the SDK reads as "location unknown".
inline constexpr double kUnknownLocation = 99999;

struct RewardedVideoRequest {
    std::vector<std::string> mediationSettings;
    std::string keywords;
    std::string userDataKeywords;
    double latitude = kUnknownLocation;
    double longitude = kUnknownLocation;
    std::string customerId;
};

// The SDK's notices. Banner heights are in density-independent points.
class MediationNotices {
public:
    virtual ~MediationNotices() = default;
    virtual void OnBannerLoaded(const std::string& adUnitId, float height) = 0;
    virtual void OnBannerFailed(const std::string& adUnitId, const std::string& error) = 0;
    virtual void OnInterstitialLoaded(const std::string& adUnitId) = 0;
    virtual void OnInterstitialFailed(const std::string& adUnitId, const std::string& error) = 0;
    virtual void OnInterstitialExpired(const std::string& adUnitId) = 0;
    virtual void OnInterstitialShown(const std::string& adUnitId) = 0;
    virtual void OnInterstitialDismissed(const std::string& adUnitId) = 0;
    virtual void OnInterstitialClicked(const std::string& adUnitId) = 0;
    virtual void OnRewardedVideoLoadFailed(const std::string& adUnitId, const std::string& error) = 0;
    virtual void OnRewardedVideoLoaded(const std::string& adUnitId) = 0;
    virtual void OnRewardedVideoExpired(const std::string& adUnitId) = 0;
    virtual void OnRewardedVideoFailedToPlay(const std::string& adUnitId, const std::string& error) = 0;
    virtual void OnRewardedVideoClosed(const std::string& adUnitId) = 0;
    virtual void OnRewardedVideoReceivedReward(const std::string& adUnitId, const std::string& label, float amount) = 0;
    virtual void OnRewardedVideoClicked(const std::string& adUnitId) = 0;
    virtual void OnConsentDialogShown() = 0;
    virtual void OnConsentStatusChanged(ConsentStatus oldStatus, ConsentStatus newStatus, bool canCollectPersonalInfo) = 0;
};

class MediationSdk {
public:
    // Told once, with the configuration's ad unit id, when initialisation has finished.
    using InitialisedListener = std::function<void(const std::string& adUnitId)>;

    virtual ~MediationSdk() = default;

    // An empty listener unregisters.
    virtual void SetInitialisedListener(InitialisedListener listener) = 0;
    virtual void InitializeSdk(const MediationSdkConfiguration& configuration) = 0;
    // Where the notices go; nullptr: nowhere. Not owned.
    virtual void SetNoticeListener(MediationNotices* listener) = 0;

    virtual void LoadBannerPluginsForAdUnits(std::span<const std::string> adUnitIds) = 0;
    virtual void LoadInterstitialPluginsForAdUnits(std::span<const std::string> adUnitIds) = 0;
    virtual void LoadRewardedVideoPluginsForAdUnits(std::span<const std::string> adUnitIds) = 0;

    // The SDK then loads the banner and keeps it refreshed.
    virtual void CreateBanner(const std::string& adUnitId, AdPosition position) = 0;
    virtual void ShowBanner(const std::string& adUnitId, bool visible) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;

    virtual void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords,
                                       const std::string& userDataKeywords) = 0;
    virtual void ShowInterstitialAd(const std::string& adUnitId) = 0;

    virtual void RequestRewardedVideo(const std::string& adUnitId, const RewardedVideoRequest& request) = 0;
    virtual void ShowRewardedVideo(const std::string& adUnitId, const std::string& customData) = 0;

    virtual ConsentStatus CurrentConsentStatus() const = 0;
    // As a publisher partner of the SDK.
    virtual void GrantConsent() = 0;
    virtual void RevokeConsent() = 0;
};

// This platform's SDK; on the desktop a test ad network with the default settings, drawn
// over the running engine's scenes when there is one.
std::unique_ptr<MediationSdk> CreateMediationSdk();

}  // namespace platform
