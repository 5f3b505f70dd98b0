/*
 * Decides when an interstitial is due and drives the banner and the preloading once an ad service
 * exists. OnCreate claims the single instance and makes the service if consent is already there;
 * otherwise OnFirstTick starts a routine that polls for consent and makes it then. Both paths end
 * in StartServingAds, which warms up the banner and subscribes to the event hub. A completion
 * notice from the service leads to OnBannerAvailable, which starts the interstitial preload loop.
 * The pacing itself rests on two values, the playthroughs since the last ad and its time, which
 * the game updates through DidPlayLevel and DidSeeAd.
 */
#include "ads/pacing/AdManager.h"

#include "ads/pacing/AdServiceWiring.h"
#include "ads/pacing/AdUnitIds.h"
#include "ads/service/AdService.h"
#include "data/permissions/ConsentDecisions.h"
#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "engine/console/DebugConsole.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/system/BuildInfo.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

using Vantorel::AdService;
using Vantorel::ServiceManager;

void AdManager::Register(engine::ComponentRegistry& registry) {
    registry.Register<AdManager>("AdManager")
        .Field("_minLevelsPlayed", &AdManager::_minLevelsPlayed)
        .Field("_minLevelsPlayedForBanner", &AdManager::_minLevelsPlayedForBanner)
        .Field("_NumLevelsPerinterstitial", &AdManager::_NumLevelsPerinterstitial)
        .Field("_interstitialTimeout", &AdManager::_interstitialTimeout);
}

// --- pacing

bool AdManager::ShouldShowAd() {
    // With the defaults, 3 playthroughs since the last ad, 30 seconds since it and 5 attempts in
    // total make an ad due; 2 playthroughs or 29 seconds do not.
    if (_playthroughsSinceAd < _NumLevelsPerinterstitial) return false;
    // No ad seen yet means no time to measure from, so the first ad depends on the two level
    // counts alone.
    if (_lastAdTime) {
        const std::chrono::duration<double> elapsed = Now() - *_lastAdTime;
        if (elapsed.count() < _interstitialTimeout) return false;
    }
    return TotalLevelAttempts() >= _minLevelsPlayed;
}

void AdManager::DidPlayLevel() { ++_playthroughsSinceAd; }

void AdManager::DidSeeAd() {
    // Both values restart together, so the next ad has to earn its playthroughs and its waiting
    // time anew.
    _lastAdTime = Now();
    _playthroughsSinceAd = 0;
}

std::int32_t AdManager::TotalLevelAttempts() {
    const auto* progress = PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>();
    // Without a progress store the count is 0, which keeps ads back as long as the configured
    // minimums are above 0.
    return progress ? progress->TotalLevelAttempts() : 0;
}

// --- developer switches

void AdManager::EnableMopubBackfill() { PlayerImpl::CurrentPlayer()->SetMopubBackfill(true); }
void AdManager::DisableMopubBackfill() { PlayerImpl::CurrentPlayer()->SetMopubBackfill(false); }
void AdManager::EnableMopubMediationTestAds() { PlayerImpl::CurrentPlayer()->SetMopubTestAds(true); }
void AdManager::DisableMopubMediationTestAds() { PlayerImpl::CurrentPlayer()->SetMopubTestAds(false); }

namespace {
struct ConsoleSwitch {
    const char* name;
    const char* help;
    // A plain function pointer is enough because the switches are static and need no live
    // AdManager.
    void (*apply)();
};
constexpr ConsoleSwitch kConsoleSwitches[] = {
    {"mopub_backfill_enable", "Use Mopub backfill ads", &AdManager::EnableMopubBackfill},
    {"mopub_backfill_disable", "Don't use Mopub backfill ads", &AdManager::DisableMopubBackfill},
    {"mopub_mediation_test_enable", "Use test ad id's for Admob & FBAN", &AdManager::EnableMopubMediationTestAds},
    {"mopub_mediation_test_disable", "Don't Use test ad id's for Admob & FBAN", &AdManager::DisableMopubMediationTestAds},
};
}  // namespace

void AdManager::RegisterConsoleCommands() {
    // Development builds only: release builds have no console, and registering is then a no-op.
    for (const ConsoleSwitch& command : kConsoleSwitches)
        engine::DebugConsole::RegisterCommand(command.name, command.help,
                                              [apply = command.apply](std::span<const std::string>) { apply(); });
}

void AdManager::UnregisterConsoleCommands() {
    for (const ConsoleSwitch& command : kConsoleSwitches) engine::DebugConsole::UnregisterCommand(command.name);
}

// --- lifecycle

void AdManager::OnCreate() {
    // There is no immediate-mode hook here, so the overlay pass has nothing to call.
    if (_instance) return;
    // Climbs to the topmost ancestor, so the whole hierarchy holding this component is kept across
    // scene loads.
    engine::Object* root = &GetObject();
    while (root->Parent()) root = root->Parent();
    GetEngine().DontDestroyOnLoad(*root);
    _instance = this;
    RegisterConsoleCommands();
    if (consent::BaseConsentGiven()) CreateAdService();
}

void AdManager::OnFirstTick() {
    // A second AdManager returned early from OnCreate and must not start routines of its own.
    if (_instance != this) return;
    // The flag is still false only if consent was missing in OnCreate. If it is true but no
    // service got registered, creation has failed and nothing is started.
    if (!_adServiceInitialised)
        StartRoutine(WaitForConsent());
    else if (RegisteredAdService())
        StartServingAds();
}

void AdManager::OnDestroy() {
    // Only the live instance may undo the registrations; a duplicate going away must leave them
    // and _instance alone.
    if (_instance != this) return;
    RemoveEventListeners();
    UnregisterConsoleCommands();
    // A banner preload may still be waiting to call back into this component.
    if (AdService* ads = RegisteredAdService())
        ads->RemoveCallback(AdService::AdCallback::Delegate::Bind<&AdManager::OnBannerAvailable>(this));
    _instance = nullptr;
}

// --- the ad service

AdService* AdManager::RegisteredAdService() {
    // The service is looked up at each use and no pointer is kept, so callers must handle nullptr
    // each time.
    const ServiceManager* registry = ServiceManager::Instance();
    return registry ? registry->GetService<AdService>() : nullptr;
}

bool AdManager::CreateAdService() {
    if (_adServiceInitialised) return RegisteredAdService() != nullptr;
    // Set before the attempt, so a failure is final for this component: later calls only report
    // whether a service is registered.
    _adServiceInitialised = true;
    const AdServiceWiring& wiring = GetAdServiceWiring();
    if (!wiring.createProvider) {
        engine::LogWarning("[AdManager | CreateAdService] No ad network is available in this build; no ads will be shown");
        return false;
    }
    auto service = std::make_unique<AdService>();
    const bool development = engine::IsDevelopmentBuild();
    // The player's backfill switch is read only in development builds, and only here, so changing
    // it later does not affect a service already made.
    const bool backfill = development && PlayerImpl::CurrentPlayer()->MopubBackfill();
    std::unique_ptr<Vantorel::AdProvider> provider =
        wiring.createProvider(LoadAdUnitIds(BuildAdStore(), PickAdUnitStage(development, backfill)));
    if (!provider) {
        engine::LogWarning("[AdManager | CreateAdService] The ad network could not be started; no ads will be shown");
        return false;
    }
    std::vector<std::unique_ptr<Vantorel::AdProvider>> providers;
    providers.push_back(std::move(provider));
    // The adapter is in place before the service is registered, so whoever finds it in the
    // registry can already route requests.
    service->SetProviders(std::move(providers));
    ServiceManager* registry = ServiceManager::GetInstance(true);
    if (!registry) return false;
    // Ownership moves to the registry here; `service` is empty afterwards and only `registered`
    // may be used.
    AdService* registered = registry->AddService(std::move(service));
    if (!wiring.findTracker)
        engine::LogInfo("[AdManager | CreateAdService] No play-session tracking in this build; ad activity is not counted");
    else if (Vantorel::AdActivityTracker* tracker = wiring.findTracker())
        registered->SetTrackingService(tracker);
    return true;
}

void AdManager::StartServingAds() {
    StartRoutine(WarmUpBanner());
    // The event hub may not be registered yet; the retry routine then tries again at the end of
    // each frame.
    if (!AddEventListeners()) StartRoutine(RetryEventListeners());
}

// --- event hub

bool AdManager::AddEventListeners() {
    if (_eventsAdded) return true;
    ServiceManager* registry = ServiceManager::Instance();
    GameEventService* events = registry ? registry->GetService<GameEventService>() : nullptr;
    // _eventsAdded stays false here, which is what lets the retry routine try again.
    if (!events) return false;
    _eventsAdded = true;
    _eventSubscriptions += events->OnRequestBannerAd.Subscribe<&AdManager::TryShowBannerAd>(this);
    _eventSubscriptions += events->OnTotalPlaysIncreased.Subscribe<&AdManager::OnTotalPlaysIncreased>(this);
    return true;
}

void AdManager::RemoveEventListeners() {
    if (!_eventsAdded) return;
    _eventsAdded = false;
    _eventSubscriptions.Clear();
}

// --- banner

void AdManager::TryShowBannerAd(CallbackData* /*data*/) {
    AdService* ads = RegisteredAdService();
    if (!ads) return;
    if (ads->CanShowBannerAd()) {
        // A loaded banner is held back below the minimum. OnTotalPlaysIncreased comes back here
        // once enough levels have been attempted.
        if (TotalLevelAttempts() < _minLevelsPlayedForBanner) return;
        ads->TryShowBannerAd("");
        _showingBannerAd = true;
        return;
    }
    // Listen before asking for the preload, so a completion reported during that call is not
    // missed.
    ads->SetCallback(AdService::AdCallback::Delegate::Bind<&AdManager::OnBannerAvailable>(this));
    ads->PreloadBannerAd();
}

void AdManager::OnTotalPlaysIncreased(CallbackData* /*data*/) {
    if (TotalLevelAttempts() >= _minLevelsPlayedForBanner) TryShowBannerAd(CallbackData::Empty);
}

// Any completion notice of the ad service; in practice the banner has loaded.
void AdManager::OnBannerAvailable(Vantorel::AdCallbackData* /*data*/) {
    if (AdService* ads = RegisteredAdService()) {
        // The listener serves one notice only; TryShowBannerAd adds it again when it next has to
        // preload.
        ads->RemoveCallback(AdService::AdCallback::Delegate::Bind<&AdManager::OnBannerAvailable>(this));
        // The preload may have been asked for below the minimum. With 1 attempt and a minimum of 2
        // the banner stays loaded, and the next increase to 2 shows it.
        if (TotalLevelAttempts() >= _minLevelsPlayedForBanner) {
            _showingBannerAd = true;
            ads->TryShowBannerAd("");
        }
    }
    // The id is kept once set, so later notices do not start a second endless loop.
    if (_adPreloadRoutine == 0) _adPreloadRoutine = StartRoutine(PreloadAds());
}

// --- routines

engine::Routine AdManager::WaitForConsent() {
    while (!consent::BaseConsentGiven()) co_await engine::Delay{kConsentPollSeconds};
    // Without a service there is nothing to warm up or listen for, so the routine ends here.
    if (!CreateAdService()) co_return;
    co_await engine::NextFixedStep{};
    StartServingAds();
}

engine::Routine AdManager::RetryEventListeners() {
    while (!AddEventListeners()) co_await engine::EndOfFrame{};
}

engine::Routine AdManager::WarmUpBanner() {
    co_await engine::EndOfFrame{};
    co_await engine::Delay{kBannerWarmUpSeconds};
    // Goes through the same path as a banner request from the hub, so it either shows a ready
    // banner or starts loading one.
    TryShowBannerAd(CallbackData::Empty);
}

engine::Routine AdManager::PreloadAds() {
    engine::LogInfo("[AdManager | PreloadAds] Starting preload");
    for (;;) {
        // Asking every 5 seconds is cheap, as the service returns at once while an interstitial is
        // loaded; after one is used up, the next pass requests another.
        if (AdService* ads = RegisteredAdService()) ads->PreloadInterstitial();
        co_await engine::Delay{kPreloadSeconds};
    }
}
