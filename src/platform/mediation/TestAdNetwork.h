#pragma once
// The desktop's ad-mediation SDK: a test network that behaves like the vendors' test modes.
// Initialisation finishes after a short while; every request loads for a while and then
// fills or fails (a configurable fill rate and error text); loaded interstitials and
// rewarded videos expire; created banners load and refresh. What it shows (a banner strip,
// a full-screen interstitial or rewarded video) is described by Screen() for a view to
// draw (TestAdView); the player's close and click reach it through CloseCreative() and
// ClickCreative(). A click opens nothing.
//
// Time is simulated: Pump(seconds) advances it, fires what has come due and delivers the
// notices. A notice caused by a call arrives at the second pump after the call, so with one
// pump a frame it comes in a later frame, never inside the call; notices of what came due
// arrive in the pump that found them due.
#include "platform/mediation/MediationSdk.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct TestAdNetworkConfig {
    float initSeconds = 0.25f;          // from InitializeSdk to the initialised notice
    float loadSeconds = 0.4f;           // a request's load time
    float fillRate = 1.0f;              // share of requests that fill, 0..1
    std::string failError = "No fill";  // the error of a request that does not fill
    std::uint32_t fillSeed = 1;         // the fill draws repeat for a seed
    float expirySeconds = 3600;         // a loaded interstitial or rewarded video expires
    float bannerRefreshSeconds = 30;    // a loaded banner loads again; 0: never
    bool refreshHiddenBanners = false;  // as some networks do; most pause a hidden banner
    float bannerHeight = 50;            // points
    float closeButtonSeconds = 3;       // an interstitial's close button appears after this
    float rewardedSeconds = 10;         // a rewarded video's length; the reward comes at its end
    float rewardedSkipSeconds = 3;      // its close button (closing early, no reward) appears after this
    std::string rewardLabel = "coins";
    float rewardAmount = 10;
};

enum class TestCreative { None, Interstitial, RewardedVideo };

// What the network has on the screen.
struct TestAdScreen {
    bool bannerShown = false;  // a banner is loaded and visible
    AdPosition bannerPosition = AdPosition::BottomCenter;
    float bannerHeight = 0;    // points
    TestCreative creative = TestCreative::None;
    float creativeSeconds = 0;  // since the creative appeared
    float closeAfterSeconds = 0;
    float lengthSeconds = 0;    // a rewarded video's length
    bool closeShown = false;
    bool rewardGranted = false;
};

// What the network was asked to do, for tests.
struct TestAdCounters {
    int initialisations = 0;
    int bannersCreated = 0;
    int bannersDestroyed = 0;
    int interstitialRequests = 0;
    int rewardedVideoRequests = 0;
    int consentGrants = 0;
    int consentRevokes = 0;
};

class TestAdNetwork final : public MediationSdk {
public:
    explicit TestAdNetwork(TestAdNetworkConfig config = {});
    ~TestAdNetwork() override;

    void SetInitialisedListener(InitialisedListener listener) override;
    void InitializeSdk(const MediationSdkConfiguration& configuration) override;
    void SetNoticeListener(MediationNotices* listener) override { _listener = listener; }
    void LoadBannerPluginsForAdUnits(std::span<const std::string> adUnitIds) override;
    void LoadInterstitialPluginsForAdUnits(std::span<const std::string> adUnitIds) override;
    void LoadRewardedVideoPluginsForAdUnits(std::span<const std::string> adUnitIds) override;
    void CreateBanner(const std::string& adUnitId, AdPosition position) override;
    void ShowBanner(const std::string& adUnitId, bool visible) override;
    void DestroyBanner(const std::string& adUnitId) override;
    void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords,
                               const std::string& userDataKeywords) override;
    void ShowInterstitialAd(const std::string& adUnitId) override;
    void RequestRewardedVideo(const std::string& adUnitId, const RewardedVideoRequest& request) override;
    void ShowRewardedVideo(const std::string& adUnitId, const std::string& customData) override;
    ConsentStatus CurrentConsentStatus() const override { return _consent; }
    void GrantConsent() override;
    void RevokeConsent() override;

    // Advances the simulated time and delivers the notices that are due.
    void Pump(float seconds);

    const TestAdScreen& Screen() const { return _screen; }
    // The player's close button; ignored until it is shown. Whether the creative went.
    bool CloseCreative();
    // A tap on the full-screen creative (not its close button).
    void ClickCreative();

    // Changes apply to later requests and creatives.
    TestAdNetworkConfig& Config() { return _config; }
    const TestAdCounters& Counters() const { return _counters; }
    bool IsInitialised() const { return _initialised; }
    // The SDK's own consent dialog appeared: its notice follows.
    void SimulateConsentDialogShown();

    // The one live test network of the process, if any (what the view and the autoplayer find).
    static TestAdNetwork* Current();

private:
    enum class Notice : std::uint8_t {
        Initialised, BannerLoaded, BannerFailed, InterstitialLoaded, InterstitialFailed, InterstitialExpired,
        InterstitialShown, InterstitialDismissed, InterstitialClicked, RewardedLoadFailed, RewardedLoaded,
        RewardedExpired, RewardedFailedToPlay, RewardedClosed, RewardedReward, RewardedClicked, ConsentDialogShown,
        ConsentChanged,
    };
    enum class Error : std::uint8_t { None, Fill, NotInitialised, NotPrepared, NotLoaded, Busy };
    struct Pending {
        Notice notice;
        std::int32_t unit = -1;
        Error error = Error::None;
        ConsentStatus from = ConsentStatus::Unknown, to = ConsentStatus::Unknown;
        std::uint64_t dueAtPump = 0;
    };
    enum class LoadState : std::uint8_t { Idle, Loading, Loaded };
    struct FullScreenAd {
        bool prepared = false;
        LoadState state = LoadState::Idle;
        double readyAt = 0;    // loading: when it completes
        double expiresAt = 0;  // loaded: when it expires
    };
    struct Banner {
        bool prepared = false;
        bool created = false;
        bool loaded = false;
        bool visible = true;  // a new banner shows once loaded, as the vendors' do
        AdPosition position = AdPosition::BottomCenter;
        double loadAt = 0;  // the next load or refresh
    };
    struct Unit {
        std::string id;
        Banner banner;
        FullScreenAd interstitial;
        FullScreenAd rewarded;
    };

    std::int32_t FindUnit(const std::string& id) const;
    std::int32_t UnitFor(const std::string& id);  // adds an unknown id
    void Prepare(std::span<const std::string> ids, FullScreenAd Unit::*kind);
    // Queues a notice caused by a call (delivered in a later pump) or by what came due (this pump).
    void QueueFromCall(Pending pending);
    void QueueNow(Pending pending);
    void FireDue();
    void FireDueFullScreen(std::int32_t unit, FullScreenAd& ad, Notice loaded, Notice failed, Notice expired);
    void Deliver(const Pending& pending);
    const std::string& ErrorText(Error error) const;
    bool Fills();
    void RequestFullScreen(const std::string& adUnitId, FullScreenAd Unit::*kind, TestCreative creative, Notice loaded,
                           Notice failed, const char* what);
    void UpdateScreen();
    void SetConsent(ConsentStatus status);

    TestAdNetworkConfig _config;
    MediationNotices* _listener = nullptr;
    InitialisedListener _initialisedListener;
    std::string _initialisingUnit;
    bool _initialising = false;
    bool _initialised = false;
    double _initialisedAt = 0;
    ConsentStatus _consent = ConsentStatus::Unknown;

    double _now = 0;
    std::uint64_t _pumps = 0;
    std::uint32_t _fillState;
    std::vector<Unit> _units;
    std::vector<Pending> _queued;      // reserved; due ones move to _delivering
    std::vector<Pending> _delivering;  // reserved

    std::int32_t _creativeUnit = -1;
    double _creativeStartedAt = 0;
    TestAdScreen _screen;
    TestAdCounters _counters;
};

// A test network with its view on the running engine, if there is one.
std::unique_ptr<TestAdNetwork> CreateTestAdNetwork(TestAdNetworkConfig config = {});

}  // namespace platform
