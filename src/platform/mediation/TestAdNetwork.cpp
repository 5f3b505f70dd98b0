/*
 * Runs a simulated ad network as a state machine over a clock that moves only in Pump. Calls mark
 * ad units as prepared, start loads or put a creative on the screen, and queue notices rather than
 * run them. Pump then completes what has come due, refreshes the screen description and hands the
 * due notices to the listeners. A unit must be prepared, and initialisation finished, before a
 * request can load. Units are known by their index in _units, which stays valid because units are
 * appended and not removed.
 */
#include "platform/mediation/TestAdNetwork.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace platform {
namespace {

// Room reserved up front so that ordinary frames need no allocation. It is not a limit: the
// vectors grow past 64 notices.
constexpr std::size_t kQueueCapacity = 64;
// Not owned. The network constructed last takes this place.
TestAdNetwork* g_current = nullptr;

// Also stands in for the unit id of notices that concern no unit. ErrorText and Deliver hand these
// strings out by reference, so they must outlive the call.
const std::string kNoError;
const std::string kNotInitialised = "SDK not initialised";
const std::string kNotPrepared = "Ad unit not prepared";
const std::string kNotLoaded = "No ad loaded";
const std::string kBusy = "An ad is on the screen";

}  // namespace

std::string_view ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::Denied: return "Denied";
        case ConsentStatus::DoNotTrack: return "DoNotTrack";
        case ConsentStatus::PotentialWhitelist: return "PotentialWhitelist";
        case ConsentStatus::Consented: return "Consented";
    }
    // Reached only by a value outside the enumerators, such as an integer cast to the type.
    return "Unknown";
}

// A zero seed becomes 1, since an xorshift state of zero stays zero and each draw would then be
// the same.
TestAdNetwork::TestAdNetwork(TestAdNetworkConfig config)
    : _config(std::move(config)), _fillState(_config.fillSeed ? _config.fillSeed : 1) {
    _queued.reserve(kQueueCapacity);
    _delivering.reserve(kQueueCapacity);
    g_current = this;
}

TestAdNetwork::~TestAdNetwork() {
    // A newer network may have taken the place; its registration must survive the end of this one.
    if (g_current == this) g_current = nullptr;
}

TestAdNetwork* TestAdNetwork::Current() { return g_current; }

// --- initialisation

void TestAdNetwork::SetInitialisedListener(InitialisedListener listener) { _initialisedListener = std::move(listener); }

// Only the first call starts anything; a repeat is counted, but its configuration is ignored. The
// unit id is kept for the listener. With the default 0.25 s and pumps of 0.1 s, the third pump
// finishes the job.
void TestAdNetwork::InitializeSdk(const MediationSdkConfiguration& configuration) {
    ++_counters.initialisations;
    if (_initialising || _initialised) return;
    _initialising = true;
    _initialisingUnit = configuration.adUnitId;
    _initialisedAt = _now + _config.initSeconds;
    engine::LogInfo("[TestAdNetwork | InitializeSdk] Serving test ads");
}

// The member pointer picks the interstitial or rewarded slot, so both kinds share this loop.
// Preparing works before initialisation and adds ids not seen yet; repeating it changes nothing.
void TestAdNetwork::Prepare(std::span<const std::string> ids, FullScreenAd Unit::*kind) {
    for (const std::string& id : ids) (_units[static_cast<std::size_t>(UnitFor(id))].*kind).prepared = true;
}

void TestAdNetwork::LoadBannerPluginsForAdUnits(std::span<const std::string> adUnitIds) {
    for (const std::string& id : adUnitIds) _units[static_cast<std::size_t>(UnitFor(id))].banner.prepared = true;
}

void TestAdNetwork::LoadInterstitialPluginsForAdUnits(std::span<const std::string> adUnitIds) {
    Prepare(adUnitIds, &Unit::interstitial);
}

void TestAdNetwork::LoadRewardedVideoPluginsForAdUnits(std::span<const std::string> adUnitIds) {
    Prepare(adUnitIds, &Unit::rewarded);
}

std::int32_t TestAdNetwork::FindUnit(const std::string& id) const {
    for (std::size_t i = 0; i < _units.size(); ++i)
        if (_units[i].id == id) return static_cast<std::int32_t>(i);
    return -1;
}

// Adding a unit can reallocate _units and invalidate references into it, so callers get the index
// first and take their reference afterwards.
std::int32_t TestAdNetwork::UnitFor(const std::string& id) {
    if (const std::int32_t found = FindUnit(id); found >= 0) return found;
    _units.push_back(Unit{id, {}, {}, {}});
    return static_cast<std::int32_t>(_units.size() - 1);
}

// --- banners

void TestAdNetwork::CreateBanner(const std::string& adUnitId, AdPosition position) {
    ++_counters.bannersCreated;
    const std::int32_t unit = UnitFor(adUnitId);
    Banner& banner = _units[static_cast<std::size_t>(unit)].banner;
    // A refused call leaves a banner that already exists on this unit as it was.
    if (!_initialised || !banner.prepared) {
        QueueFromCall({Notice::BannerFailed, unit, _initialised ? Error::NotPrepared : Error::NotInitialised});
        return;
    }
    // Creating again starts over: the old creative, a hidden state and the refresh time are
    // dropped. The reset clears the prepared flag too, so it is set again.
    banner = Banner{};
    banner.prepared = true;
    banner.created = true;
    banner.position = position;
    banner.loadAt = _now + _config.loadSeconds;
    UpdateScreen();
}

void TestAdNetwork::ShowBanner(const std::string& adUnitId, bool visible) {
    const std::int32_t unit = FindUnit(adUnitId);
    if (unit < 0 || !_units[static_cast<std::size_t>(unit)].banner.created) return;
    // Example with a 30 s refresh: a banner loaded at 5 and hidden until 100 has a loadAt of 35,
    // long past. Without the new time it would reload in the next pump; with it, the reload comes
    // at 130.
    Banner& banner = _units[static_cast<std::size_t>(unit)].banner;
    // A banner shown again after a pause in its refreshing waits one refresh interval.
    if (visible && !banner.visible && banner.loaded && !_config.refreshHiddenBanners && _config.bannerRefreshSeconds > 0)
        banner.loadAt = _now + _config.bannerRefreshSeconds;
    banner.visible = visible;
    UpdateScreen();
}

void TestAdNetwork::DestroyBanner(const std::string& adUnitId) {
    const std::int32_t unit = FindUnit(adUnitId);
    if (unit < 0 || !_units[static_cast<std::size_t>(unit)].banner.created) return;
    ++_counters.bannersDestroyed;
    Banner& banner = _units[static_cast<std::size_t>(unit)].banner;
    // Only the preparation survives, so the unit can be created again without another plugin load.
    // Notices already queued for the banner are still delivered.
    banner = Banner{.prepared = banner.prepared};
    UpdateScreen();
}

// --- interstitials and rewarded videos

void TestAdNetwork::RequestFullScreen(const std::string& adUnitId, FullScreenAd Unit::*kind, TestCreative creative,
                                      Notice loaded, Notice failed, const char* what) {
    // Shared path of both full-screen kinds. Each request leads to a queued answer, now or when
    // the load ends, except one made during a load: the answer of that load serves both.
    const std::int32_t unit = UnitFor(adUnitId);
    FullScreenAd& ad = _units[static_cast<std::size_t>(unit)].*kind;
    if (!_initialised || !ad.prepared) {
        QueueFromCall({failed, unit, _initialised ? Error::NotPrepared : Error::NotInitialised});
        return;
    }
    // One ad per unit: none is loaded while that unit's ad is on the screen, and a unit that
    // has one answers with it again.
    if (_creativeUnit == unit && _screen.creative == creative) {
        QueueFromCall({failed, unit, Error::Busy});
        return;
    }
    // The loaded ad keeps its expiry time; asking again does not extend it.
    if (ad.state == LoadState::Loaded) {
        QueueFromCall({loaded, unit});
        return;
    }
    if (ad.state == LoadState::Loading) {
        engine::log::WriteFormatted(engine::LogLevel::Info, "[TestAdNetwork | Request] A {} is loading already", what);
        return;
    }
    // No notice yet: FireDueFullScreen draws the outcome once the clock reaches readyAt.
    ad.state = LoadState::Loading;
    ad.readyAt = _now + _config.loadSeconds;
}

void TestAdNetwork::RequestInterstitialAd(const std::string& adUnitId, const std::string& /*keywords*/,
                                          const std::string& /*userDataKeywords*/) {
    ++_counters.interstitialRequests;
    RequestFullScreen(adUnitId, &Unit::interstitial, TestCreative::Interstitial, Notice::InterstitialLoaded,
                      Notice::InterstitialFailed, "interstitial");
}

void TestAdNetwork::RequestRewardedVideo(const std::string& adUnitId, const RewardedVideoRequest& /*request*/) {
    ++_counters.rewardedVideoRequests;
    RequestFullScreen(adUnitId, &Unit::rewarded, TestCreative::RewardedVideo, Notice::RewardedLoaded,
                      Notice::RewardedLoadFailed, "rewarded video");
}

void TestAdNetwork::ShowInterstitialAd(const std::string& adUnitId) {
    // Looks the unit up without adding it, because a refusal here sends no notice that would need
    // an index.
    const std::int32_t unit = FindUnit(adUnitId);
    if (unit < 0 || _units[static_cast<std::size_t>(unit)].interstitial.state != LoadState::Loaded ||
        _screen.creative != TestCreative::None) {
        // The vendors give no notice for this; the ad simply does not appear.
        engine::LogWarning("[TestAdNetwork | ShowInterstitialAd] Nothing to show, or another ad is on the screen");
        return;
    }
    // Showing uses the ad up, so the next show needs a new request. Leaving Loaded also keeps the
    // ad from expiring while it is on the screen.
    _units[static_cast<std::size_t>(unit)].interstitial.state = LoadState::Idle;
    _creativeUnit = unit;
    _creativeStartedAt = _now;
    _screen.creative = TestCreative::Interstitial;
    _screen.rewardGranted = false;
    // Brings Screen() up to date at once instead of at the next pump.
    UpdateScreen();
    QueueFromCall({Notice::InterstitialShown, unit});
}

void TestAdNetwork::ShowRewardedVideo(const std::string& adUnitId, const std::string& /*customData*/) {
    // Adds an unknown id, unlike the interstitial's lookup, because the failure notice carries the
    // unit by index.
    const std::int32_t unit = UnitFor(adUnitId);
    if (_units[static_cast<std::size_t>(unit)].rewarded.state != LoadState::Loaded) {
        QueueFromCall({Notice::RewardedFailedToPlay, unit, Error::NotLoaded});
        return;
    }
    if (_screen.creative != TestCreative::None) {
        QueueFromCall({Notice::RewardedFailedToPlay, unit, Error::Busy});
        return;
    }
    // As with interstitials, the ad is used up by showing it. No notice announces the start of a
    // video.
    _units[static_cast<std::size_t>(unit)].rewarded.state = LoadState::Idle;
    _creativeUnit = unit;
    _creativeStartedAt = _now;
    _screen.creative = TestCreative::RewardedVideo;
    _screen.rewardGranted = false;
    UpdateScreen();
}

bool TestAdNetwork::CloseCreative() {
    if (_screen.creative == TestCreative::None || !_screen.closeShown) return false;
    const bool interstitial = _screen.creative == TestCreative::Interstitial;
    // Queued before the fields below are cleared, since the notice needs both the kind and the
    // unit. A video closed at 5 of its 10 seconds gives this notice alone; FireDue then finds no
    // creative to reward.
    QueueFromCall({interstitial ? Notice::InterstitialDismissed : Notice::RewardedClosed, _creativeUnit});
    _screen.creative = TestCreative::None;
    _creativeUnit = -1;
    UpdateScreen();
    return true;
}

void TestAdNetwork::ClickCreative() {
    if (_screen.creative == TestCreative::None) return;
    const bool interstitial = _screen.creative == TestCreative::Interstitial;
    // The creative stays on the screen, so several clicks give several notices.
    QueueFromCall({interstitial ? Notice::InterstitialClicked : Notice::RewardedClicked, _creativeUnit});
    engine::LogInfo("[TestAdNetwork | Click] A test ad was clicked; nothing is opened");
}

// --- consent

void TestAdNetwork::SetConsent(ConsentStatus status) {
    // Setting the status it already has gives no notice.
    if (status == _consent) return;
    const ConsentStatus from = _consent;
    // CurrentConsentStatus() answers with the new value immediately, ahead of the notice. The
    // notice carries its own old and new values, so two quick changes are reported as two steps.
    _consent = status;
    QueueFromCall({Notice::ConsentChanged, -1, Error::None, from, status});
}

void TestAdNetwork::GrantConsent() {
    ++_counters.consentGrants;
    SetConsent(ConsentStatus::Consented);
}

void TestAdNetwork::RevokeConsent() {
    ++_counters.consentRevokes;
    SetConsent(ConsentStatus::Denied);
}

void TestAdNetwork::SimulateConsentDialogShown() { QueueFromCall({Notice::ConsentDialogShown}); }

// --- time and notices

void TestAdNetwork::QueueFromCall(Pending pending) {
    // The pump of the frame under way may still come; the one after it is a later frame.
    pending.dueAtPump = _pumps + 2;
    // Example: a call made after pump 5, or by a handler during it, is due at pump 7; pump 6
    // leaves it in the queue.
    _queued.push_back(pending);
}

// For use by FireDue, between the increment of _pumps and the collection of due notices. Elsewhere
// in time the notice would wait for the next pump.
void TestAdNetwork::QueueNow(Pending pending) {
    pending.dueAtPump = _pumps;
    _queued.push_back(pending);
}

bool TestAdNetwork::Fills() {
    // xorshift32: the same seed gives the same fills.
    _fillState ^= _fillState << 13;
    _fillState ^= _fillState >> 17;
    _fillState ^= _fillState << 5;
    // The draw is reduced to 0..9999 and compared with the scaled rate. Seed 1 first gives 270369,
    // so 369; at a rate of 0.25 the threshold is 2500 and the request fills. A rate of 1 fills
    // always, 0 never.
    return static_cast<float>(_fillState % 10000) < _config.fillRate * 10000.0f;
}

void TestAdNetwork::FireDueFullScreen(std::int32_t unit, FullScreenAd& ad, Notice loaded, Notice failed,
                                      Notice expired) {
    // One step per pump: an ad that finishes loading cannot expire in the same pump, however long.
    // Expiry counts from the pump that noticed the load: ready at 0.4 but pumped straight to 1.0,
    // it expires at 3601 by default.
    if (ad.state == LoadState::Loading && _now >= ad.readyAt) {
        if (Fills()) {
            ad.state = LoadState::Loaded;
            ad.expiresAt = _now + _config.expirySeconds;
            QueueNow({loaded, unit});
        } else {
            ad.state = LoadState::Idle;
            QueueNow({failed, unit, Error::Fill});
        }
    } else if (ad.state == LoadState::Loaded && _now >= ad.expiresAt) {
        ad.state = LoadState::Idle;
        QueueNow({expired, unit});
    }
}

void TestAdNetwork::FireDue() {
    if (_initialising && _now >= _initialisedAt) {
        _initialising = false;
        // Set before the notice is delivered, so the listener can already make requests that load.
        _initialised = true;
        QueueNow({Notice::Initialised});
    }
    for (std::size_t i = 0; i < _units.size(); ++i) {
        const auto unit = static_cast<std::int32_t>(i);
        // The reference holds through the loop because no listener runs here and nothing adds a
        // unit.
        Unit& u = _units[i];
        FireDueFullScreen(unit, u.interstitial, Notice::InterstitialLoaded, Notice::InterstitialFailed,
                          Notice::InterstitialExpired);
        FireDueFullScreen(unit, u.rewarded, Notice::RewardedLoaded, Notice::RewardedLoadFailed,
                          Notice::RewardedExpired);
        Banner& banner = u.banner;
        // Applies to reloads only; the first load of a hidden banner goes ahead regardless.
        const bool refreshing = banner.loaded && _config.bannerRefreshSeconds > 0 &&
                                (banner.visible || _config.refreshHiddenBanners);
        // At most one load per pump: after a jump of 100 s a banner refreshes once, and the next
        // refresh counts from the new time.
        if (banner.created && (!banner.loaded || refreshing) && _now >= banner.loadAt) {
            if (Fills()) {
                banner.loaded = true;
                banner.loadAt = _now + _config.bannerRefreshSeconds;
                QueueNow({Notice::BannerLoaded, unit});
            } else if (!banner.loaded) {
                // A failed first load ends the banner; it must be created again to retry.
                banner.created = false;
                QueueNow({Notice::BannerFailed, unit, Error::Fill});
            } else {
                banner.loadAt = _now + _config.bannerRefreshSeconds;  // keeps the creative it has
            }
        }
    }
    if (_screen.creative == TestCreative::RewardedVideo && !_screen.rewardGranted &&
        _now - _creativeStartedAt >= _config.rewardedSeconds) {
        // Makes the reward come once per video, and lets UpdateScreen offer the close button.
        _screen.rewardGranted = true;
        QueueNow({Notice::RewardedReward, _creativeUnit});
    }
}

void TestAdNetwork::Pump(float seconds) {
    // Counted first, so that notices queued by FireDue carry this pump's number and go out below.
    ++_pumps;
    // Negative steps count as zero; the clock does not run backwards.
    _now += std::max(0.0f, seconds);
    FireDue();
    // Done before delivery so that handlers reading Screen() see the state their notices describe.
    UpdateScreen();
    // Due notices are copied out in queue order, because handlers may append to _queued while they
    // run. A handler must not call Pump itself: that would clear this list during the loop.
    _delivering.clear();
    const std::uint64_t pump = _pumps;
    for (const Pending& p : _queued)
        if (p.dueAtPump <= pump) _delivering.push_back(p);
    std::erase_if(_queued, [pump](const Pending& p) { return p.dueAtPump <= pump; });
    // Handlers may call back in; what they cause queues for a later pump.
    for (const Pending& p : _delivering) Deliver(p);
    _delivering.clear();
}

const std::string& TestAdNetwork::ErrorText(Error error) const {
    switch (error) {
        case Error::None: return kNoError;
        // Read at delivery, so a text changed in the configuration also applies to failures
        // already queued.
        case Error::Fill: return _config.failError;
        case Error::NotInitialised: return kNotInitialised;
        case Error::NotPrepared: return kNotPrepared;
        case Error::NotLoaded: return kNotLoaded;
        case Error::Busy: return kBusy;
    }
    return kNoError;
}

void TestAdNetwork::Deliver(const Pending& p) {
    if (p.notice == Notice::Initialised) {
        // Told once: the listener is let go before it runs, so it may register another.
        InitialisedListener listener = std::move(_initialisedListener);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        _initialisedListener = nullptr;
        if (listener) listener(_initialisingUnit);
        return;
    }
    // Read anew for each notice: a handler that unregisters the listener stops the rest of the
    // batch. Notices due without a listener are dropped, not kept.
    MediationNotices* to = _listener;
    if (!to) return;
    const std::string& unit = p.unit >= 0 ? _units[static_cast<std::size_t>(p.unit)].id : kNoError;
    const std::string& error = ErrorText(p.error);
    switch (p.notice) {
        // Handled above; listed so that the switch covers each enumerator.
        case Notice::Initialised: break;
        case Notice::BannerLoaded: to->OnBannerLoaded(unit, _config.bannerHeight); break;
        case Notice::BannerFailed: to->OnBannerFailed(unit, error); break;
        case Notice::InterstitialLoaded: to->OnInterstitialLoaded(unit); break;
        case Notice::InterstitialFailed: to->OnInterstitialFailed(unit, error); break;
        case Notice::InterstitialExpired: to->OnInterstitialExpired(unit); break;
        case Notice::InterstitialShown: to->OnInterstitialShown(unit); break;
        case Notice::InterstitialDismissed: to->OnInterstitialDismissed(unit); break;
        case Notice::InterstitialClicked: to->OnInterstitialClicked(unit); break;
        case Notice::RewardedLoadFailed: to->OnRewardedVideoLoadFailed(unit, error); break;
        case Notice::RewardedLoaded: to->OnRewardedVideoLoaded(unit); break;
        case Notice::RewardedExpired: to->OnRewardedVideoExpired(unit); break;
        case Notice::RewardedFailedToPlay: to->OnRewardedVideoFailedToPlay(unit, error); break;
        case Notice::RewardedClosed: to->OnRewardedVideoClosed(unit); break;
        case Notice::RewardedReward:
            to->OnRewardedVideoReceivedReward(unit, _config.rewardLabel, _config.rewardAmount);
            break;
        case Notice::RewardedClicked: to->OnRewardedVideoClicked(unit); break;
        case Notice::ConsentDialogShown: to->OnConsentDialogShown(); break;
        case Notice::ConsentChanged: to->OnConsentStatusChanged(p.from, p.to, p.to == ConsentStatus::Consented); break;
    }
}

// Derives the view's data from the units, the clock and the configuration. Code that changes a
// banner or the creative calls it afterwards, or Screen() would lag until the next pump.
void TestAdNetwork::UpdateScreen() {
    _screen.bannerShown = false;
    for (const Unit& u : _units) {
        if (u.banner.created && u.banner.loaded && u.banner.visible) {
            _screen.bannerShown = true;
            _screen.bannerPosition = u.banner.position;
            _screen.bannerHeight = _config.bannerHeight;
            // There is one strip, so the first matching unit in order of registration wins.
            break;
        }
    }
    if (_screen.creative == TestCreative::None) {
        _screen.creativeSeconds = _screen.closeAfterSeconds = _screen.lengthSeconds = 0;
        _screen.closeShown = _screen.rewardGranted = false;
        return;
    }
    const bool rewarded = _screen.creative == TestCreative::RewardedVideo;
    _screen.creativeSeconds = static_cast<float>(_now - _creativeStartedAt);
    _screen.closeAfterSeconds = rewarded ? _config.rewardedSkipSeconds : _config.closeButtonSeconds;
    _screen.lengthSeconds = rewarded ? _config.rewardedSeconds : 0;
    // The granted reward covers a skip time longer than the video: with 15 and 10 seconds, the
    // button appears at 10.
    _screen.closeShown = _screen.creativeSeconds >= _screen.closeAfterSeconds || _screen.rewardGranted;
}

}  // namespace platform
