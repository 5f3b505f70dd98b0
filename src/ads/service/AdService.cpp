/*
 * Routes each show request to the first adapter, in list order, that supports the ad kind and has
 * one loaded. Interstitials and rewarded videos share _isShowingAd, which a show sets and an
 * adapter's completion notice clears; banners have a flag of their own and can be up at the same
 * time. Notices come in through OnProviderCompleted, which updates the tracker before passing them
 * to the listeners.
 */
#include "ads/service/AdService.h"

#include <algorithm>

namespace Vantorel {
namespace {

using Providers = std::vector<std::unique_ptr<AdProvider>>;

// How to ask an adapter about one ad kind; every kind follows the same routing rules.
struct AdKind {
    // Calls through these member pointers are still virtual, so they reach the adapter's own
    // override.
    bool (AdProvider::*supports)();
    bool (AdProvider::*canShow)();
};

constexpr AdKind kInterstitial{&AdProvider::SupportsInterstitial, &AdProvider::CanShowInterstitial};
constexpr AdKind kRewardedVideo{&AdProvider::SupportsRewardedVideo, &AdProvider::CanShowRewardedVideo};
constexpr AdKind kBanner{&AdProvider::SupportsBannerAd, &AdProvider::CanShowBannerAd};

bool AnySupports(const Providers& providers, const AdKind& kind) {
    return std::any_of(providers.begin(), providers.end(), [&](const auto& p) { return ((*p).*kind.supports)(); });
}

// The first adapter that supports the kind and has one loaded, or nullptr.
AdProvider* FirstReady(const Providers& providers, const AdKind& kind, bool requireInitComplete = false) {
    // If the first adapter supports the kind but has nothing loaded, the second one gets its
    // chance.
    for (const auto& provider : providers) {
        // Only the two Has... queries ask for finished initialisation; the CanShow... and
        // TryShow... methods do not.
        if (requireInitComplete && !provider->InitComplete()) continue;
        if (((*provider).*kind.supports)() && ((*provider).*kind.canShow)()) return provider.get();
    }
    return nullptr;
}

// The first initialised adapter that offers the kind: the only one a preload may ask.
AdProvider* FirstToPreload(const Providers& providers, const AdKind& kind) {
    // Loaded ads are not looked at here, so callers check that themselves. Adapters further down
    // the list are not asked to preload while an earlier one qualifies.
    for (const auto& provider : providers)
        if (provider->InitComplete() && ((*provider).*kind.supports)()) return provider.get();
    return nullptr;
}

}  // namespace

AdService::AdService() = default;
AdService::~AdService() = default;

void AdService::SetProviders(std::vector<std::unique_ptr<AdProvider>> providers) {
    // The previous adapters are destroyed here. The new ones receive delegates bound to this
    // service.
    _providers = std::move(providers);
    for (const auto& provider : _providers) {
        provider->SetCallback(AdCallback::Delegate::Bind<&AdService::OnProviderCompleted>(this));
        provider->SetAdClickedCallback(AdProvider::ClickCallback::Delegate::Bind<&AdService::OnProviderClicked>(this));
        // Together with the loop in SetTrackingService this makes the order of the two setters
        // free: whichever comes second registers the adapters.
        if (_trackingService) _trackingService->RegisterProvider(provider->GetName());
    }
}

void AdService::SetTrackingService(AdActivityTracker* service) {
    _trackingService = service;
    if (!_trackingService) return;
    for (const auto& provider : _providers) _trackingService->RegisterProvider(provider->GetName());
}

bool AdService::SupportsInterstitialAds() { return AnySupports(_providers, kInterstitial); }
bool AdService::SupportsRewardedVideoAds() { return AnySupports(_providers, kRewardedVideo); }
bool AdService::SupportsBannerAds() { return AnySupports(_providers, kBanner); }

bool AdService::CanShowInterstitialAd() {
    if (FirstReady(_providers, kInterstitial)) return true;
    // This query has a side effect: each call that finds nothing counts as unfilled.
    // HasInterstitial asks without counting.
    if (_trackingService) _trackingService->AdUnfilled();
    return false;
}

bool AdService::CanShowRewardedVideoAd() {
    if (FirstReady(_providers, kRewardedVideo)) return true;
    if (_trackingService) _trackingService->AdUnfilled();
    return false;
}

bool AdService::CanShowBannerAd() {
    // A missing banner is not counted as unfilled.
    return FirstReady(_providers, kBanner) != nullptr;
}

bool AdService::HasInterstitial() {
    return FirstReady(_providers, kInterstitial, true) != nullptr;
}

bool AdService::HasRewardedVideo() {
    return FirstReady(_providers, kRewardedVideo, true) != nullptr;
}

void AdService::TryShowInterstitialAd(std::string_view reason) {
    // A request made while a full-screen ad is showing is dropped, not queued.
    if (_isShowingAd) return;
    AdProvider* provider = FirstReady(_providers, kInterstitial);
    if (!provider) return;
    provider->TryShowInterstitial();
    // Name and reason are stored for OnProviderCompleted, which counts the seen ad under them.
    _provider = provider->GetName();
    _adReason = reason;
    if (_trackingService) _trackingService->AdStarted(_provider);
    _isShowingAd = true;
}

void AdService::TryShowRewardedVideoAd(std::string_view reason) {
    // The same flag as for interstitials, so neither kind can start on top of the other.
    if (_isShowingAd) return;
    AdProvider* provider = FirstReady(_providers, kRewardedVideo);
    if (!provider) return;
    provider->TryShowRewardedVideo();
    _provider = provider->GetName();
    _adReason = reason;
    if (_trackingService) _trackingService->AdStarted(_provider);
    _isShowingAd = true;
}

void AdService::TryShowBannerAd(std::string_view /*reason*/) {
    if (_isShowingBannerAd) return;
    AdProvider* provider = FirstReady(_providers, kBanner);
    if (!provider) return;
    provider->TryShowBannerAd();
    ReportBannerHeight(provider->GetBannerHeight());
    _isShowingBannerAd = true;
}

void AdService::HideBannerAd() {
    if (_isShowingBannerAd) {
        // The service does not record which adapter shows the banner, so it hides it on every
        // adapter that supports banners.
        for (const auto& provider : _providers) {
            if (!provider->SupportsBannerAd()) continue;
            ReportBannerHeight(0);
            provider->HideBannerAd();
        }
    }
    _isShowingBannerAd = false;
}

void AdService::StopBannerAd() {
    // Unlike HideBannerAd, this reaches the adapters even when no banner is marked as showing.
    for (const auto& provider : _providers)
        if (provider->SupportsBannerAd()) provider->StopShowingBannerAd();
    ReportBannerHeight(0);
    _isShowingBannerAd = false;
}

std::int32_t AdService::GetBannerHeight() {
    if (!_isShowingBannerAd) return 0;
    std::int32_t height = 0;
    for (const auto& provider : _providers)
        if (provider->SupportsBannerAd()) height = std::max(height, provider->GetBannerHeight());
    return height;
}

void AdService::PreloadInterstitial() {
    AdProvider* provider = FirstToPreload(_providers, kInterstitial);
    // Leaves before the tracker is told, so repeated calls with an ad already loaded do not count
    // as requests.
    if (!provider || provider->CanShowInterstitial()) return;
    if (_trackingService) _trackingService->AdRequested(provider->GetName());
    provider->PreloadInterstitial();
}

void AdService::PreloadRewardedVideo() {
    AdProvider* provider = FirstToPreload(_providers, kRewardedVideo);
    if (!provider || provider->CanShowRewardedVideo()) return;
    if (_trackingService) _trackingService->AdRequested(provider->GetName());
    provider->PreloadRewardedVideo();
}

void AdService::PreloadBannerAd() {
    AdProvider* provider = FirstToPreload(_providers, kBanner);
    // Banner preloads are not reported to the tracker.
    if (provider && !provider->CanShowBannerAd()) provider->PreloadBannerAd();
}

void AdService::SuppressBanners(bool suppress) {
    for (const auto& provider : _providers) provider->SuppressBanners(suppress);
    // Lifting the suppression does not bring a banner back; that takes a new TryShowBannerAd.
    if (!suppress) return;
    ReportBannerHeight(0);
    // The adapters drop a suppressed banner, so none is on screen and a later show may run.
    _isShowingBannerAd = false;
}

void AdService::OnProviderCompleted(AdCallbackData* data) {
    // A notice without data counts as not successful.
    const bool success = data && data->Success();
    // Notices also come from finished loads; with no full-screen ad showing they are not counted
    // as seen.
    if (success && _isShowingAd && _trackingService) {
        _trackingService->AdSeen(_provider);
        _trackingService->AdSeenWhy(_adReason.empty() ? kAdReasonUnknown : _adReason);
    }
    // Cleared after a failure too, or all later shows would be dropped. It happens before the
    // listeners run, so one of them can start the next ad right away.
    _isShowingAd = false;
    _callback.Call(data);
}

void AdService::OnProviderClicked(Patterns::Observer::CallbackData* /*data*/) {
    if (_trackingService) _trackingService->AdClicked(_provider);
}

void AdService::ReportBannerHeight(std::int32_t height) {
    // The data lives on the stack for this call only, so listeners must copy the height and not
    // keep the pointer.
    IntCallbackData data(height);
    _onReportBannerHeight.Call(&data);
}

}  // namespace Vantorel
