#pragma once
// One ad network adapter. The ad service routes each request to the first adapter able to
// serve it; the adapter reports every finished operation through its completion callback.
#include "foundation/observer/AdCallbackData.h"
#include "foundation/observer/Callback.h"

#include <cstdint>
#include <string>

namespace Vantorel {

class PermissionData;

class AdProvider {
public:
    using AdCallback = Patterns::Observer::Callback<AdCallbackData>;
    using ClickCallback = Patterns::Observer::Callback<>;

    virtual ~AdProvider() = default;

    virtual bool SupportsInterstitial() { return false; }
    virtual bool SupportsRewardedVideo() { return false; }
    virtual bool SupportsBannerAd() { return false; }
    virtual bool CanShowInterstitial() { return false; }
    virtual bool CanShowRewardedVideo() { return false; }
    virtual bool CanShowBannerAd() { return false; }
    virtual void TryShowInterstitial() {}
    virtual void TryShowRewardedVideo() {}
    virtual void TryShowBannerAd() {}
    virtual void HideBannerAd() {}
    virtual std::int32_t GetBannerHeight() { return 0; }  // density-independent points
    virtual void PreloadInterstitial() {}
    virtual void PreloadRewardedVideo() {}
    virtual void PreloadBannerAd() {}
    virtual void StopShowingBannerAd() {}
    virtual std::string GetName() { return {}; }
    virtual bool InitComplete() { return true; }
    virtual void SuppressBanners(bool /*suppress*/) {}

    void SetCallback(AdCallback::Delegate listener) { _callback.Add(std::move(listener)); }
    void SetAdClickedCallback(ClickCallback::Delegate listener) { _adClickedCallback.Add(std::move(listener)); }

protected:
    // A consent changed; adapters pass it on to their network.
    virtual void OnPermissionsUpdated(const PermissionData& /*permissions*/) {}

    AdCallback _callback;
    ClickCallback _adClickedCallback;
};

}  // namespace Vantorel
