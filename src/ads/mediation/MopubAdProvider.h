#pragma once
// The ad network adapter of the mediation network: one banner, one interstitial and one
// rewarded-video ad unit served through the ad-mediation SDK. It starts the SDK, tracks per
// ad kind whether an ad is being requested or loaded, passes the player's targeted-ads
// consent on, and turns the SDK's notices into the adapter's completion and click callbacks.
// An interstitial completes twice (when it appears and when it is dismissed); a rewarded
// video completes with success when the reward is granted and with failure when it closes.
#include "ads/service/AdProvider.h"
#include "engine/core/Routine.h"
#include "platform/mediation/MediationSdk.h"

#include <memory>
#include <string>

namespace Vantorel {

class PermissionDatastore;

class MopubAdProvider final : public AdProvider, private platform::MediationNotices {
public:
    using AdPosition = platform::AdPosition;

    static constexpr std::int32_t kBannerHeight = 50;  // points
    // After the SDK says it is ready, before preloads are asked for.
    static constexpr float kInitSettleSeconds = 0.1f;
    // From the SDK's consent dialog to showing the waiting rewarded video.
    static constexpr float kConsentDialogSeconds = 0.5f;

    // An empty ad unit id leaves that kind out. The SDK is owned from here on.
    MopubAdProvider(std::unique_ptr<platform::MediationSdk> sdk, const platform::MediationSdkConfiguration& configuration,
                    std::string bannerAdId, std::string interstitialAdId, std::string rewardedVideoAdId,
                    AdPosition bannerPosition = AdPosition::BottomCenter);
    ~MopubAdProvider() override;

    bool SupportsInterstitial() override { return _interstitialSupported; }
    bool SupportsRewardedVideo() override { return _rewardedVideoSupported; }
    bool SupportsBannerAd() override { return _bannerSupported; }
    bool CanShowInterstitial() override { return _hasInterstitial; }
    bool CanShowRewardedVideo() override { return _hasRewardedVideo; }
    bool CanShowBannerAd() override { return _hasBanner; }
    void TryShowInterstitial() override;
    void TryShowRewardedVideo() override;
    void TryShowBannerAd() override;
    void HideBannerAd() override;
    std::int32_t GetBannerHeight() override { return kBannerHeight; }
    void PreloadInterstitial() override;
    void PreloadRewardedVideo() override;
    void PreloadBannerAd() override;
    void StopShowingBannerAd() override;
    std::string GetName() override { return "mopub"; }
    bool InitComplete() override { return _initComplete; }
    void SuppressBanners(bool suppress) override;

    bool HasTargetedAdsPermission() const { return _hasTargetedAdsPermission; }
    AdPosition BannerPosition() const { return _bannerPosition; }

protected:
    void OnPermissionsUpdated(const PermissionData& permissions) override;

private:
    static engine::Routine SettleInit(std::weak_ptr<MopubAdProvider*> self);
    static engine::Routine ShowRewardedAfterConsentDialog(std::weak_ptr<MopubAdProvider*> self);

    void OnSdkInitialised(const std::string& adUnitId);
    void OnPermissionUpdated(PermissionData* data);
    void PassConsentToSdk();
    void LogConsentStatus();
    void CompleteWith(bool success);
    void DestroyBanner();

    // --- the SDK's notices
    void OnBannerLoaded(const std::string& adUnitId, float height) override;
    void OnBannerFailed(const std::string& adUnitId, const std::string& error) override;
    void OnInterstitialLoaded(const std::string& adUnitId) override;
    void OnInterstitialFailed(const std::string& adUnitId, const std::string& error) override;
    void OnInterstitialExpired(const std::string& adUnitId) override;
    void OnInterstitialShown(const std::string& adUnitId) override;
    void OnInterstitialDismissed(const std::string& adUnitId) override;
    void OnInterstitialClicked(const std::string& adUnitId) override;
    void OnRewardedVideoLoadFailed(const std::string& adUnitId, const std::string& error) override;
    void OnRewardedVideoLoaded(const std::string& adUnitId) override;
    void OnRewardedVideoExpired(const std::string& adUnitId) override;
    void OnRewardedVideoFailedToPlay(const std::string& adUnitId, const std::string& error) override;
    void OnRewardedVideoClosed(const std::string& adUnitId) override;
    void OnRewardedVideoReceivedReward(const std::string& adUnitId, const std::string& label, float amount) override;
    void OnRewardedVideoClicked(const std::string& adUnitId) override;
    void OnConsentDialogShown() override;
    void OnConsentStatusChanged(platform::ConsentStatus oldStatus, platform::ConsentStatus newStatus,
                                bool canCollectPersonalInfo) override;

    std::unique_ptr<platform::MediationSdk> _sdk;
    // Routines started on other components hold this weakly: they end quietly once the provider is gone.
    std::shared_ptr<MopubAdProvider*> _self;
    PermissionDatastore* _permissions = nullptr;  // the store listened to, if any

    bool _requestingBanner = false;
    bool _hasBanner = false;
    bool _requestingInterstitial = false;
    bool _hasInterstitial = false;
    bool _hasRewardedVideo = false;
    bool _requestingRewardedVideo = false;
    std::string _bannerAdID;
    std::string _interstitialAdID;
    std::string _rewardedVideoAdID;
    bool _bannerSupported = false;
    bool _interstitialSupported = false;
    bool _rewardedVideoSupported = false;
    AdPosition _bannerPosition = AdPosition::BottomCenter;
    bool _hasTargetedAdsPermission = true;
    bool _initComplete = false;
    bool _bannersSuppressed = false;
};

}  // namespace Vantorel
