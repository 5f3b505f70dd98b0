#pragma once
// The registered service through which the game asks for interstitials, rewarded videos
// and banners. It routes every request to the first adapter that can serve it and relays
// the adapters' completion notices to the game's listeners.
#include "ads/service/AdActivityTracker.h"
#include "ads/service/AdProvider.h"
#include "foundation/observer/AdCallbackData.h"
#include "foundation/observer/Callback.h"
#include "foundation/observer/IntCallbackData.h"
#include "foundation/services/Service.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vantorel {

class AdService : public Service {
public:
    using AdCallback = Patterns::Observer::Callback<AdCallbackData>;
    using BannerHeightCallback = Patterns::Observer::Callback<IntCallbackData>;

    static inline const std::string kAdReasonUnknown = "Unknown";

    AdService();
    ~AdService() override;

    // The service owns its adapters; their order is their priority.
    void SetProviders(std::vector<std::unique_ptr<AdProvider>> providers);
    // The play-session tracking's ad counters; not owned, may be nullptr.
    void SetTrackingService(AdActivityTracker* service);

    bool IsShowingAd() const { return _isShowingAd; }
    BannerHeightCallback& OnReportBannerHeight() { return _onReportBannerHeight; }

    bool SupportsInterstitialAds();
    bool SupportsRewardedVideoAds();
    bool SupportsBannerAds();
    bool CanShowInterstitialAd();
    bool CanShowRewardedVideoAd();
    bool CanShowBannerAd();
    bool HasInterstitial();
    bool HasRewardedVideo();
    void TryShowInterstitialAd(std::string_view reason);
    void TryShowRewardedVideoAd(std::string_view reason);
    void TryShowBannerAd(std::string_view reason);
    void HideBannerAd();
    void StopBannerAd();
    std::int32_t GetBannerHeight();
    void PreloadInterstitial();
    void PreloadRewardedVideo();
    void PreloadBannerAd();
    void SuppressBanners(bool suppress);

    void SetCallback(AdCallback::Delegate listener) { _callback.Add(std::move(listener)); }
    void RemoveCallback(const AdCallback::Delegate& listener) { _callback.Remove(listener); }
    void ClearCallbacks() { _callback.Clear(true); }

private:
    void OnProviderCompleted(AdCallbackData* data);
    void OnProviderClicked(Patterns::Observer::CallbackData* data);
    void ReportBannerHeight(std::int32_t height);

    bool _isShowingAd = false;
    bool _isShowingBannerAd = false;
    std::string _provider;
    std::string _adReason;
    AdActivityTracker* _trackingService = nullptr;
    std::vector<std::unique_ptr<AdProvider>> _providers;
    AdCallback _callback;
    BannerHeightCallback _onReportBannerHeight;
};

}  // namespace Vantorel
