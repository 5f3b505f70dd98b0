// The router's configuration reports for the debug console; keys and tokens are masked.
#include "analytics/router/AnalyticsService.h"
#include "analytics/standard/StandardAnalytics.h"
#include "engine/core/Log.h"
#include "foundation/services/ServiceManager.h"

namespace Vantorel {
namespace {

// Every character but the last four becomes "*".
std::string Masked(const std::string& secret) {
    // The size check keeps the unsigned subtraction below from wrapping around on a short string.
    if (secret.size() <= 4) return secret;
    // "abcdefgh" becomes "****efgh", so the length and the ending still help to tell two keys
    // apart.
    return std::string(secret.size() - 4, '*') + secret.substr(secret.size() - 4);
}

}  // namespace

// Reads the configuration as it stands now: once the kill switch has answered, the Amplitude line
// shows that answer and not the option first configured.
std::string AnalyticsService::DebugInfo() const {
    return fmt::format("Adjust tracking enabled: {}\nAmplitude tracking enabled: {}\nFacebook tracking enabled: {}\n",
                       ToString(_config.adjust), ToString(_config.amplitude), ToString(_config.facebook));
}

std::string AnalyticsService::DebugInfoExt() const {
    std::string text = fmt::format("Adjust tracking enabled: {}\n", ToString(_config.adjust));
    // Only eDisabled hides a back end's details; one set to eNone is still listed in full.
    if (_config.adjust != TrackingOption::eDisabled) {
        text += fmt::format("\tAdjust app token: {}\n", Masked(_config.adjustAppToken));
        if (!_config.adjustIds.empty()) {
            text += "\tConfigured events:\n";
            for (const auto& [name, token] : _config.adjustIds) text += fmt::format("\t\t{} -> {}\n", name, Masked(token));
        }
    }
    text += fmt::format("\nAmplitude tracking enabled: {}\n", ToString(_config.amplitude));
    if (_config.amplitude != TrackingOption::eDisabled) {
        text += fmt::format("\tAmplitude API key: {}\n", Masked(_config.amplitudeApiKey));
        // Two lists stop an event from reaching Amplitude, the configured one and the one built
        // into StandardAnalytics, so the heading appears if either has entries. A name in both is
        // printed twice.
        if (!_config.amplitudeIgnoredEvents.empty() || !StandardAnalytics::kGlobalEventsToSkipOnAmplitude.empty()) {
            text += "\tIgnored events:\n";
            for (const std::string& name : _config.amplitudeIgnoredEvents) text += fmt::format("\t\t{}\n", name);
            for (std::string_view name : StandardAnalytics::kGlobalEventsToSkipOnAmplitude)
                text += fmt::format("\t\t{}\n", name);
        }
        if (_config.amplitudeSampleSettings.empty()) {
            text += "\tNo sample settings configured\n";
        } else {
            text += "\tSample settings:\n";
            // The number is the highest sample group that still sends the event: at 20, group 20
            // sends and group 21 does not. An entry named "ALL" applies to events without one of
            // their own.
            for (const auto& [name, rate] : _config.amplitudeSampleSettings) text += fmt::format("\t\t{} -> {}\n", name, rate);
        }
        // The install's own group, to be compared with the numbers above.
        text += fmt::format("\tUser sample group: {}\n", _sampleGroup);
    }
    text += fmt::format("\nFacebook tracking enabled: {}\n", ToString(_config.facebook));
    if (_config.facebook != TrackingOption::eDisabled) {
        if (_config.facebookSupportedEvents.empty()) {
            text += "\tNo events configured\n";
        } else {
            text += "\tConfigured events:\n";
            // These are the names events are tracked under; a custom name may replace one when it
            // is sent.
            for (const std::string& name : _config.facebookSupportedEvents) text += fmt::format("\t\t{}\n", name);
        }
    }
    return text;
}

// Finds the router through the registry at each call, so the console command holds no pointer to
// it and logs a notice when none is registered.
void AnalyticsService::GetDebugInfo() {
    if (auto* router = GetService<AnalyticsService>())
        engine::LogInfo(router->DebugInfo());
    else
        engine::LogInfo("[AnalyticsService | GetDebugInfo] No analytics router registered");
}

void AnalyticsService::GetDebugInfoExt() {
    if (auto* router = GetService<AnalyticsService>())
        engine::LogInfo(router->DebugInfoExt());
    else
        engine::LogInfo("[AnalyticsService | GetDebugInfoExt] No analytics router registered");
}

}  // namespace Vantorel
