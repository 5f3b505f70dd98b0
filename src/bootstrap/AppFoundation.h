#pragma once
// Start-up in two stages. The base stage registers what needs no consent (tasks, haptics,
// the local data file, the event hub, the store bridge, audio); the full stage registers
// the rest (leaderboards, reminders, the game platform, A/B tests, then the social SDK and
// analytics) and runs only once the terms of service are accepted. Both are idempotent.
#include <string>

namespace Vantorel {

class AppFoundation {
public:
    static void BaseInit();
    static void Init();
    static bool BaseInitComplete() { return _baseInitComplete; }
    static bool InitComplete() { return _initComplete; }

    static inline const std::string kGameID = "Tumbleroo";
    // Build configuration ("config/build.json"); never logged.
    static const std::string& kAmplitudeKillSwitchURL();
    static const std::string& kAmplitudeKillSwitchAPIKey();
    static const std::string& kAdjustAppTokenGP();
    static const std::string& kAdjustAppTokeniOS();
    static const std::string& kAdjustLevelAccountGP();
    static const std::string& kAdjustLevelAccountiOS();
    static const std::string& kAdjustMilestone50GP();
    static const std::string& kAdjustMilestone50iOS();
    static const std::string& kAdjustMilestone100GP();
    static const std::string& kAdjustMilestone100iOS();
    static const std::string& kAmplitudeApiKeyDevelopment();
    static const std::string& kAmplitudeApiKeyRelease();

    static void InitFacebook();
    static void InitAnalytics();
    // The social SDK's completion handler.
    static void OnFBInitialised();

    // Both flags back to false, for tests that start the application more than once.
    static void ResetForTests();

private:
    static void AddBaseServices();
    static void AddFullServices();

    static inline bool _initComplete = false;
    static inline bool _baseInitComplete = false;
};

}  // namespace Vantorel
