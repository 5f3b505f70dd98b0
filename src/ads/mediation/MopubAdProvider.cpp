/*
 * Adapts the mediation SDK to the ad provider interface through a requesting flag and a loaded
 * flag for each ad kind. A preload sets the requesting flag, the SDK's notices move the state on,
 * and the show methods pass the request to the SDK. Construction starts the SDK; once it reports
 * ready, consent is passed on, plugins are loaded and this object begins to receive notices.
 * InitComplete turns true last, usually after a short delay. Consent changes in the player's
 * permission store reach the SDK through the same path as the initial consent.
 */
#include "ads/mediation/MopubAdProvider.h"

#include "data/Player.h"
#include "data/permissions/PermissionDatastore.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "foundation/services/ServiceManager.h"
#include "foundation/tasks/TaskService.h"

#include <array>

namespace Vantorel {
namespace {

using PermissionDelegate = Patterns::Observer::Callback<PermissionData>::Delegate;

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// Goes through the current player each time instead of keeping the pointer, so the result is null
// when there is no player.
PermissionDatastore* CurrentPermissions() {
    Player* player = Player::CurrentPlayer();
    return player ? player->Get<PermissionDatastore>() : nullptr;
}

}  // namespace

// _self wraps a plain pointer to this object. Routines get only weak references to it, so they can
// tell when the provider has been destroyed; no other owner may keep _self alive beyond that.
MopubAdProvider::MopubAdProvider(std::unique_ptr<platform::MediationSdk> sdk,
                                 const platform::MediationSdkConfiguration& configuration, std::string bannerAdId,
                                 std::string interstitialAdId, std::string rewardedVideoAdId, AdPosition bannerPosition)
    : _sdk(std::move(sdk)),
      _self(std::make_shared<MopubAdProvider*>(this)),
      _bannerAdID(std::move(bannerAdId)),
      _interstitialAdID(std::move(interstitialAdId)),
      _rewardedVideoAdID(std::move(rewardedVideoAdId)),
      _bannerPosition(bannerPosition) {
    engine::LogInfo("MoPub: Initialisation started");
    if (_sdk) {
        // The listener captures this as a raw pointer, which is why the destructor has to clear
        // it.
        _sdk->SetInitialisedListener([this](const std::string& adUnitId) { OnSdkInitialised(adUnitId); });
        _sdk->InitializeSdk(configuration);
    }
    _bannerSupported = !_bannerAdID.empty();
    _interstitialSupported = !_interstitialAdID.empty();
    _rewardedVideoSupported = !_rewardedVideoAdID.empty();
    // The assignment is intended: the store is remembered so that the destructor can tell whether
    // the current player still has the same one before unsubscribing.
    if ((_permissions = CurrentPermissions()))
        _permissions->OnPermissionUpdated().Add(PermissionDelegate::Bind<&MopubAdProvider::OnPermissionUpdated>(this));
    engine::log::WriteFormatted(engine::LogLevel::Info, "[MoPub] Supported: Banners: {0}, Interstitials: {1}, RewardedVid: {2}",
                                TrueFalse(_bannerSupported), TrueFalse(_interstitialSupported),
                                TrueFalse(_rewardedVideoSupported));
}

MopubAdProvider::~MopubAdProvider() {
    if (_sdk) {
        _sdk->SetNoticeListener(nullptr);
        _sdk->SetInitialisedListener({});
    }
    // The player may have gone first (tests, shutdown); only its live store is touched.
    if (_permissions && _permissions == CurrentPermissions())
        _permissions->OnPermissionUpdated().Remove(PermissionDelegate::Bind<&MopubAdProvider::OnPermissionUpdated>(this));
}

// --- initialisation

void MopubAdProvider::OnSdkInitialised(const std::string& adUnitId) {
    engine::log::WriteFormatted(engine::LogLevel::Info, "Mopub: Initialisation complete: {}", adUnitId);
    if (CurrentPermissions()) {
        // Any answer other than Denied counts as permission.
        _hasTargetedAdsPermission =
            CurrentPermissions()->GetConsent(PermissionDatastore::kTargetedAds) != ePermissionConsent::Denied;
        PassConsentToSdk();
    }
    if (_bannerSupported) _sdk->LoadBannerPluginsForAdUnits(std::array{_bannerAdID});
    if (_interstitialSupported) _sdk->LoadInterstitialPluginsForAdUnits(std::array{_interstitialAdID});
    if (_rewardedVideoSupported) _sdk->LoadRewardedVideoPluginsForAdUnits(std::array{_rewardedVideoAdID});
    // Notices start only here, after consent and the plugin loads have been handed to the SDK.
    _sdk->SetNoticeListener(this);
    _sdk->SetInitialisedListener({});
    // Three outcomes: no task service completes at once, a service with a host completes after
    // kInitSettleSeconds, and a service without a host completes at once.
    Tasks::TaskService* tasks = Tasks::TaskService::Registered();
    if (!tasks) {
        _initComplete = true;
        return;
    }
    if (engine::Component* host = tasks->GetASyncBehaviour()) {
        host->StartRoutine(SettleInit(_self));
    } else {
        _initComplete = true;  // a task service without a host runs nothing later
    }
}

// Static and given a weak reference, because the routine runs on another component and may outlive
// the provider.
engine::Routine MopubAdProvider::SettleInit(std::weak_ptr<MopubAdProvider*> self) {
    co_await engine::Delay{kInitSettleSeconds};
    // The lock must come after the delay. It keeps only the pointer cell alive, not the provider,
    // so there must be no further wait between locking and using it.
    const auto provider = self.lock();
    if (!provider) co_return;
    (*provider)->_initComplete = true;
    engine::LogInfo("Mopub Delayed Init Complete");
}

// --- consent

void MopubAdProvider::PassConsentToSdk() {
    if (!CurrentPermissions()) return;
    // The SDK is called only when its status disagrees with the flag. With permission true and a
    // status of Denied, consent is granted; with permission true and Consented, nothing is sent.
    const platform::ConsentStatus status = _sdk->CurrentConsentStatus();
    if (!_hasTargetedAdsPermission && status != platform::ConsentStatus::Denied) _sdk->RevokeConsent();
    else if (_hasTargetedAdsPermission && status != platform::ConsentStatus::Consented) _sdk->GrantConsent();
    LogConsentStatus();
}

void MopubAdProvider::LogConsentStatus() {
    engine::log::WriteFormatted(engine::LogLevel::Info, "Current consent status: {}",
                                platform::ConsentStatusName(_sdk->CurrentConsentStatus()));
}

void MopubAdProvider::OnPermissionUpdated(PermissionData* data) {
    if (data) OnPermissionsUpdated(*data);
}

// The flag is the opposite of denied, so the two being equal means a change. If the flag is true
// and denied is true, the flag becomes false and consent is revoked; if the flag is true and
// denied is false, the method returns early.
void MopubAdProvider::OnPermissionsUpdated(const PermissionData& permissions) {
    if (permissions.Id() != PermissionDatastore::kTargetedAds) return;
    const bool denied = permissions.Consent() == ePermissionConsent::Denied;
    // Only a change of the flag reaches the SDK.
    if (denied != _hasTargetedAdsPermission) return;
    _hasTargetedAdsPermission = !denied;
    // The flag is kept up to date even without an SDK.
    if (_sdk) PassConsentToSdk();
}

// --- showing

void MopubAdProvider::TryShowInterstitial() {
    engine::LogInfo("Mopub: Trying to show interstitial");
    // The loaded flag is left alone here; it falls when the SDK reports the ad as shown,
    // dismissed, expired or failed.
    _sdk->ShowInterstitialAd(_interstitialAdID);
}

void MopubAdProvider::TryShowRewardedVideo() {
    engine::LogInfo("Mopub: trying to show rewarded video");
    _sdk->ShowRewardedVideo(_rewardedVideoAdID, {});
}

void MopubAdProvider::TryShowBannerAd() {
    if (_bannersSuppressed) return;
    engine::LogInfo("MoPub: showing banner Ad");
    _sdk->ShowBanner(_bannerAdID, true);
}

// Only hides: _hasBanner stays true, so TryShowBannerAd can bring the same banner back without
// another request.
void MopubAdProvider::HideBannerAd() {
    engine::LogInfo("MoPub: hiding banner Ad");
    _sdk->ShowBanner(_bannerAdID, false);
}

void MopubAdProvider::DestroyBanner() { _sdk->DestroyBanner(_bannerAdID); }

void MopubAdProvider::StopShowingBannerAd() {
    engine::LogInfo("MoPub: Stopping banner Ad");
    if (_hasBanner) DestroyBanner();
    // Dropping the request matters as much as destroying the banner: one that arrives later finds
    // both flags false and is destroyed in OnBannerLoaded.
    _requestingBanner = false;
    _hasBanner = false;
}

void MopubAdProvider::SuppressBanners(bool suppress) {
    _bannersSuppressed = suppress;
    // A banner still being requested is not cancelled here; if it arrives while suppression lasts,
    // OnBannerLoaded destroys it. Lifting suppression does not itself bring a banner back.
    if (suppress && _hasBanner) {
        DestroyBanner();
        _hasBanner = false;
    }
}

// --- preloading

void MopubAdProvider::PreloadBannerAd() {
    if (_hasBanner || _requestingBanner) return;
    engine::log::WriteFormatted(engine::LogLevel::Info, "MoPub: Preloading banner Ad: {}", _bannerAdID);
    _sdk->CreateBanner(_bannerAdID, _bannerPosition);
    _requestingBanner = true;
}

void MopubAdProvider::PreloadInterstitial() {
    // Makes repeated calls harmless: one request is in flight at a time, and none is made while an
    // ad is waiting.
    if (_hasInterstitial || _requestingInterstitial) return;
    // Set before the call, so a notice arriving during the request can still clear it.
    _requestingInterstitial = true;
    _sdk->RequestInterstitialAd(_interstitialAdID, {}, {});
}

void MopubAdProvider::PreloadRewardedVideo() {
    if (_hasRewardedVideo || _requestingRewardedVideo) return;
    LogConsentStatus();
    engine::LogInfo("Mopub: loading rewarded video");
    _requestingRewardedVideo = true;
    _sdk->RequestRewardedVideo(_rewardedVideoAdID, platform::RewardedVideoRequest{});
}

// --- notices

void MopubAdProvider::CompleteWith(bool success) {
    // The data lives on this stack frame, so listeners must not keep the pointer.
    AdCallbackData data(success);
    _callback.Call(&data);
}

void MopubAdProvider::OnBannerLoaded(const std::string& adUnitId, float height) {
    if (adUnitId != _bannerAdID) return;
    if (_bannersSuppressed) {
        DestroyBanner();
        _hasBanner = false;
        return;
    }
    // A refresh is shown; a first load after a request waits for TryShowBannerAd; anything
    // else was not asked for.
    const bool refresh = _hasBanner;
    // Reached, for example, when StopShowingBannerAd ran while the banner was still loading.
    if (!refresh && !_requestingBanner) {
        DestroyBanner();
        _hasBanner = false;
        return;
    }
    _sdk->ShowBanner(_bannerAdID, refresh);
    _requestingBanner = false;
    _hasBanner = true;
    engine::log::WriteFormatted(engine::LogLevel::Info, "MoPub: OnAdLoadedEvent: {} height: {}", adUnitId, height);
    CompleteWith(true);
}

// Clearing both flags lets the next PreloadBannerAd ask again. Listeners are not told of the
// failure.
void MopubAdProvider::OnBannerFailed(const std::string& adUnitId, const std::string& error) {
    if (adUnitId != _bannerAdID) return;
    _requestingBanner = false;
    _hasBanner = false;
    engine::log::WriteFormatted(engine::LogLevel::Info, "MoPub: OnBannerAdFailedEvent: {} Error: {}", adUnitId, error);
}

// Unlike a banner, a loaded interstitial completes nothing yet; success is reported when it is
// shown.
void MopubAdProvider::OnInterstitialLoaded(const std::string& /*adUnitId*/) {
    engine::LogInfo("Mopub: interstitial loaded & ready");
    _requestingInterstitial = false;
    _hasInterstitial = true;
}

void MopubAdProvider::OnInterstitialFailed(const std::string& /*adUnitId*/, const std::string& error) {
    engine::log::WriteFormatted(engine::LogLevel::Info, "Mopub: Failed to load interstitial, error: {}", error);
    _requestingInterstitial = false;
    _hasInterstitial = false;
}

void MopubAdProvider::OnInterstitialExpired(const std::string& /*adUnitId*/) {
    _requestingInterstitial = false;
    _hasInterstitial = false;
    CompleteWith(false);
}

void MopubAdProvider::OnInterstitialShown(const std::string& adUnitId) {
    engine::log::WriteFormatted(engine::LogLevel::Info, "Mopub: finishing showing interstitial: {}", adUnitId);
    _requestingInterstitial = false;
    _hasInterstitial = false;
    CompleteWith(true);
}

void MopubAdProvider::OnInterstitialDismissed(const std::string& adUnitId) { OnInterstitialShown(adUnitId); }

// Clicks go out on their own callback and leave the ad flags untouched. Rewarded video clicks are
// forwarded here too.
void MopubAdProvider::OnInterstitialClicked(const std::string& /*adUnitId*/) {
    engine::LogInfo("Mopub: ad clicked event ");
    _adClickedCallback.Call(Patterns::Observer::CallbackData::Empty);
}

void MopubAdProvider::OnRewardedVideoLoadFailed(const std::string& /*adUnitId*/, const std::string& error) {
    engine::log::WriteFormatted(engine::LogLevel::Info, "Mopub: Failed to load rewarded video, error: {}", error);
    _hasRewardedVideo = false;
    _requestingRewardedVideo = false;
}

void MopubAdProvider::OnRewardedVideoLoaded(const std::string& adUnitId) {
    engine::log::WriteFormatted(engine::LogLevel::Info, "Mopub: rewarded video loaded: {}", adUnitId);
    _hasRewardedVideo = true;
    _requestingRewardedVideo = false;
}

void MopubAdProvider::OnRewardedVideoExpired(const std::string& /*adUnitId*/) {
    engine::LogInfo("Mopub: rewarded video invalidated");
    _hasRewardedVideo = false;
    _requestingRewardedVideo = false;
    CompleteWith(false);
}

void MopubAdProvider::OnRewardedVideoFailedToPlay(const std::string& /*adUnitId*/, const std::string& error) {
    engine::log::WriteFormatted(engine::LogLevel::Info, "Mopub: rewarded video failed to play, error: {}", error);
    _hasRewardedVideo = false;
    _requestingRewardedVideo = false;
    CompleteWith(false);
}

// Closing takes the expiry path, so a listener that already heard true for the reward then hears
// false.
void MopubAdProvider::OnRewardedVideoClosed(const std::string& adUnitId) { OnRewardedVideoExpired(adUnitId); }

// The label and amount are only logged; listeners learn just that the ad succeeded.
void MopubAdProvider::OnRewardedVideoReceivedReward(const std::string& /*adUnitId*/, const std::string& label,
                                                    float amount) {
    engine::log::WriteFormatted(engine::LogLevel::Info, "Mopub: rewarded video shown successfully :) granting reward {} {}",
                                label, amount);
    _hasRewardedVideo = false;
    _requestingRewardedVideo = false;
    CompleteWith(true);
}

void MopubAdProvider::OnRewardedVideoClicked(const std::string& adUnitId) { OnInterstitialClicked(adUnitId); }

void MopubAdProvider::OnConsentDialogShown() {
    // With no video waiting, the caller still gets an answer, a failure.
    if (!_hasRewardedVideo) {
        CompleteWith(false);
        return;
    }
    // The delay needs a registry to run the routine; without one the video is shown immediately.
    if (ServiceManager* registry = ServiceManager::Instance()) registry->StartRoutine(ShowRewardedAfterConsentDialog(_self));
    else TryShowRewardedVideo();
}

engine::Routine MopubAdProvider::ShowRewardedAfterConsentDialog(std::weak_ptr<MopubAdProvider*> self) {
    co_await engine::Delay{kConsentDialogSeconds};
    co_await engine::EndOfFrame{};
    // Checked after both waits, since the provider may be destroyed during either.
    if (const auto provider = self.lock()) (*provider)->TryShowRewardedVideo();
}

void MopubAdProvider::OnConsentStatusChanged(platform::ConsentStatus oldStatus, platform::ConsentStatus newStatus,
                                             bool /*canCollectPersonalInfo*/) {
    // Only logged: _hasTargetedAdsPermission follows the player's permission store, not the SDK's
    // status.
    engine::log::WriteFormatted(engine::LogLevel::Info, "Mopub: consent status changed: {} -> {}",
                                platform::ConsentStatusName(oldStatus), platform::ConsentStatusName(newStatus));
}

}  // namespace Vantorel
