/*
 * Brings the application up by filling the shared ServiceManager registry in two passes, each
 * guarded by its own static flag. BaseInit adds the first services and gets the background audio
 * going; Init adds the rest, then starts the social SDK and analytics. Init neither calls nor
 * checks BaseInit, so the caller keeps that order. The registry takes ownership of the services
 * through the unique_ptr it is given, and other code works with plain pointers. The setting
 * accessors stand apart from this and read the build settings on each call.
 */
#include "bootstrap/AppFoundation.h"

#include "analytics/standard/StandardAnalytics.h"
#include "audio/cues/AudioHelper.h"
#include "audio/haptics/HapticFeedbackService.h"
#include "audio/service/AudioService.h"
#include "bootstrap/NotificationSetup.h"
#include "data/PlayerImpl.h"
#include "data/PreferencesDataStore.h"
#include "data/ProgressDataStore.h"
#include "data/abtest/ABTestDefines.h"
#include "data/abtest/ABTestConsoleCommands.h"
#include "data/abtest/ABTestService.h"
#include "data/local/LocalDataService.h"
#include "engagement/notifications/NotificationConfig.h"
#include "engagement/platform/GamePlatformService.h"
#include "engagement/platform/LeaderboardService.h"
#include "engagement/platform/PlatformService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "foundation/tasks/TaskService.h"
#include "ui/settings/SettingsMenu.h"
#include "util/BuildSettings.h"

namespace Vantorel {
namespace {

void SetTargetFrameRate() {
    if (engine::Engine* engine = engine::Engine::Current()) engine->SetTargetFrameRate(60);
}

// The static string keeps the returned reference valid after the call. Its text is overwritten by
// the next call of the same accessor, so a caller that needs a value across calls has to copy it.
#define TUMBLEROO_SETTING(name, key)                               \
    const std::string& AppFoundation::name() {                     \
        /* Read each time: --setting and tests may change it. */   \
        static std::string value;                                  \
        value = util::BuildSetting(key);                           \
        return value;                                              \
    }

}  // namespace

// These expansions sit after the unnamed namespace closes because a member function has to be
// defined in a namespace that encloses its class.
TUMBLEROO_SETTING(kAmplitudeKillSwitchURL, "analytics.killSwitchUrl")
TUMBLEROO_SETTING(kAmplitudeKillSwitchAPIKey, "analytics.killSwitchApiKey")
TUMBLEROO_SETTING(kAdjustAppTokenGP, "attribution.appTokenGooglePlay")
TUMBLEROO_SETTING(kAdjustAppTokeniOS, "attribution.appTokenIos")
TUMBLEROO_SETTING(kAdjustLevelAccountGP, "attribution.levelAccountGooglePlay")
TUMBLEROO_SETTING(kAdjustLevelAccountiOS, "attribution.levelAccountIos")
TUMBLEROO_SETTING(kAdjustMilestone50GP, "attribution.milestone50GooglePlay")
TUMBLEROO_SETTING(kAdjustMilestone50iOS, "attribution.milestone50Ios")
TUMBLEROO_SETTING(kAdjustMilestone100GP, "attribution.milestone100GooglePlay")
TUMBLEROO_SETTING(kAdjustMilestone100iOS, "attribution.milestone100Ios")
TUMBLEROO_SETTING(kAmplitudeApiKeyDevelopment, "analytics.amplitudeApiKeyDevelopment")
TUMBLEROO_SETTING(kAmplitudeApiKeyRelease, "analytics.amplitudeApiKeyRelease")
#undef TUMBLEROO_SETTING

void AppFoundation::BaseInit() {
    // Ahead of the flag check, so a repeated call still reapplies the frame rate while the
    // services are added only once.
    SetTargetFrameRate();
    if (_baseInitComplete) return;
    AddBaseServices();
    _baseInitComplete = true;
    engine::LogInfo("[AppFoundation | Base Init] Base Application initialised");
}

void AppFoundation::Init() {
    SetTargetFrameRate();
    if (_initComplete) return;
    AddFullServices();
    InitFacebook();
    InitAnalytics();
    _initComplete = true;
    engine::LogInfo("[AppFoundation | Init] Application initialised");
}

void AppFoundation::ResetForTests() {
    _baseInitComplete = _initComplete = false;
    // AddFullServices passes SetUpLocalNotifications to this same call; here a null callback goes
    // in instead.
    NotificationConfig::WhenAvailable(nullptr);
    // The cues hold the audio service of the start-up they were handed.
    AudioHelper::ResetForTests();
    // So does the analytics layer its configuration and its last events.
    StandardAnalytics::ResetForTests();
}

void AppFoundation::AddBaseServices() {
    ServiceManager* registry = ServiceManager::GetInstance(true);
    registry->AddService(std::make_unique<Tasks::TaskService>(registry));
    registry->AddService(std::make_unique<HapticFeedbackService>());
    registry->AddService(std::make_unique<LocalDataService>(true));
    registry->AddService(std::make_unique<GameEventService>());
    registry->AddService(std::make_unique<PlatformService>());
    RegisterABTestConsoleCommands();
    // Ownership moves to the registry here, so the plain pointer handed back is what the audio
    // set-up below works with.
    AudioService* audio = registry->AddService(std::make_unique<AudioService>("Audio"));

    PreferencesDataStore* preferences = PlayerImpl::CurrentPlayer()->Get<PreferencesDataStore>();
    // The helper gets the preferences and the service first, so that PlayBackground is asked only
    // once both have been handed over.
    AudioHelper::AddPreferencesDataStore(preferences);
    AudioHelper::AddAudioService(audio);
    AudioHelper::PlayBackground();
    if (preferences) {
        audio->EnableSound(preferences->AudioEnabled());
        audio->EnableMusic(preferences->AudioEnabled());
    }
}

void AppFoundation::AddFullServices() {
    ServiceManager* registry = ServiceManager::GetInstance(true);
    registry->AddService(std::make_unique<LeaderboardService>());
    // The settings menu sits below the engagement layer, so it is handed the way to the boards.
    SettingsMenu::SetLeaderboardOpener([] {
        // Looked up on each call instead of captured, so the opener does nothing when no
        // leaderboard service is registered.
        if (auto* leaderboards = GetService<LeaderboardService>()) leaderboards->ShowLeaderboards();
    });
    // A start with the terms already accepted runs this in the init scene, before the game
    // scene holding the configuration exists; the reminders then start with that scene.
    NotificationConfig::WhenAvailable(&SetUpLocalNotifications);
    registry->AddService(std::make_unique<GamePlatformService>());
    // With either the ID or the groups empty, no ABTestService is registered here, so code that
    // asks for one has to cope with its absence.
    if (!ABTestDefines::TestID.empty() && !ABTestDefines::TESTGROUPS.empty()) {
        std::vector<ABTest> tests{ABTest(ABTestDefines::TestID, ABTestDefines::TESTGROUPS)};
        registry->AddService(std::make_unique<ABTestService>(std::move(tests)));
    }
}

}  // namespace Vantorel
