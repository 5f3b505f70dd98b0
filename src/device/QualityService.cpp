/*
 * Chooses an engine quality level from hardware figures captured at construction. The constructor
 * maps three level names to engine indices and registers console commands. SetDeviceQualityLevel
 * then asks AndroidTier or IOSTier for a tier, and Apply turns it into an index. The static rule
 * functions use only their arguments, so they can be run with made-up figures.
 */
#include "device/QualityService.h"

#include "device/AndroidUtils.h"
#include "engine/console/DebugConsole.h"
#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "util/NumberFormat.h"

#include <SDL.h>

#include <charconv>
#include <regex>
#include <vector>

namespace Vantorel {

QualityService::DeviceFigures QualityService::DeviceFigures::Current() {
    DeviceFigures figures;
#if defined(__ANDROID__)
    figures.android = true;
#endif
    figures.cores = SDL_GetCPUCount();
    figures.memoryMb = SDL_GetSystemRAM();
    // Off Android the level stays 0 and GetSDKLevel is not called, which also avoids its warning
    // about an unreadable setting.
    figures.apiLevel = figures.android ? AndroidUtils::GetSDKLevel() : 0;
    figures.model = SDL_GetPlatform();
    return figures;
}

QualityService::QualityService(engine::QualitySettings& quality, std::string lowSetting, std::string mediumSetting,
                               std::string highSetting, std::optional<iOSConfig> iOS,
                               std::optional<AndroidConfig> android, DeviceFigures device)
    : _highSettingName(std::move(highSetting)), _mediumSettingName(std::move(mediumSetting)),
      _lowSettingName(std::move(lowSetting)), _iOSConfig(iOS.value_or(DefaultiOSConfig())),
      _androidConfig(android.value_or(DefaultAndroidConfig())), _quality(&quality), _device(std::move(device)) {
    // Looks up each tier's index by name. With engine levels "Best", "Good", "Fast" and a high
    // setting of "Best", _highSetting becomes 0. A name that matches nothing keeps its default
    // index from the header: 2, 1 or 0.
    const std::vector<std::string> names = quality.Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A later equal name wins.
        if (names[i] == _highSettingName) _highSetting = static_cast<int>(i);
        if (names[i] == _mediumSettingName) _mediumSetting = static_cast<int>(i);
        if (names[i] == _lowSettingName) _lowSetting = static_cast<int>(i);
    }
    // The commands capture this, so the destructor must unregister them, or the console would call
    // into a dead object.
    engine::DebugConsole::RegisterCommand("getqualitylevel", "Gets the current set quality level",
                                          [this](auto) { GetQualityLevel(); });
    engine::DebugConsole::RegisterCommand("setqualitylevel", "Sets the quality level", [this](auto args) {
        DebugSetQualityLevel(args.empty() ? std::string_view() : std::string_view(args[0]));
    });
    engine::DebugConsole::RegisterCommand("getdevicequalityinfo", "Get the device id",
                                          [this](auto) { GetDeviceQualityInfo(); });
}

QualityService::~QualityService() {
    engine::DebugConsole::UnregisterCommand("getqualitylevel");
    engine::DebugConsole::UnregisterCommand("setqualitylevel");
    engine::DebugConsole::UnregisterCommand("getdevicequalityinfo");
}

// Two of the three figures must agree on a tier. With the default limits, 4 cores and API level 23
// each vote medium, giving two medium votes and eMedium whatever the memory says.
QualityService::eTier QualityService::AndroidTier(const AndroidConfig& config, int cores, float memoryMb, int apiLevel) {
    int high = 0, medium = 0;
    // A figure casts at most one vote: one that reaches the high limit is not counted as medium
    // too. One high, one medium and one without a vote therefore end as eLow.
    auto vote = [&high, &medium](float figure, float mediumAt, float highAt) {
        if (figure >= highAt) ++high;
        else if (figure >= mediumAt) ++medium;
    };
    vote(static_cast<float>(cores), static_cast<float>(config.MedCoreCount()), static_cast<float>(config.HighCoreCount()));
    // Megabytes against the configured values as they are: with the defaults every device votes high.
    vote(memoryMb, config.MedRAMValue(), config.HighRAMValue());
    vote(static_cast<float>(apiLevel), static_cast<float>(config.MedOSVersion()), static_cast<float>(config.HighOSVersion()));
    if (high >= 2) return eTier::eHigh;
    if (medium >= 2) return eTier::eMedium;
    return eTier::eLow;
}

// Finds the first run of digits followed by a comma and drops the comma: "iPhone10,3" gives "10".
// A model without such a run gives an empty text.
std::string QualityService::GenerationText(std::string_view model) {
    static const std::regex kGeneration(R"((\d+,))");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(model.begin(), model.end(), match, kGeneration)) return {};
    std::string text = match.str(1);
    while (!text.empty() && text.back() == ',') text.pop_back();
    return text;
}

// With the default cutoffs, "iPhone10,3" is generation 10 and high, "iPad5,1" lies between 4 and 6
// and is medium, and "iPhone6,1" is below 7 and low. Both cutoffs are inclusive.
std::optional<QualityService::eTier> QualityService::IOSTier(const iOSConfig& config, std::string_view model) {
    const std::string generation = GenerationText(model);
    engine::LogInfo("Device Generation: {}", generation);
    const bool iPad = model.starts_with("iPad");
    const int highCutoff = iPad ? config.iPadHighCutoff() : config.iPhoneHighCutoff();
    const int mediumCutoff = iPad ? config.iPadMedCutoff() : config.iPhoneMedCutoff();
    int g = 0;
    const auto [end, error] = std::from_chars(generation.data(), generation.data() + generation.size(), g);
    // No generation, or one too large for an int, yields no tier rather than a low one.
    if (generation.empty() || error != std::errc() || end != generation.data() + generation.size()) return std::nullopt;
    if (g >= highCutoff) return eTier::eHigh;
    if (g < mediumCutoff) return eTier::eLow;
    return eTier::eMedium;
}

void QualityService::Apply(eTier tier) {
    const int index = tier == eTier::eHigh ? _highSetting : tier == eTier::eMedium ? _mediumSetting : _lowSetting;
    _quality->SetQualityLevel(index, true);
}

void QualityService::SetDeviceQualityLevel() {
    if (_device.android) {
        Apply(AndroidTier(_androidConfig, _device.cores, static_cast<float>(_device.memoryMb), _device.apiLevel));
        return;
    }
    // Without a tier the quality level in force is left alone.
    if (const std::optional<eTier> tier = IOSTier(_iOSConfig, _device.model)) Apply(*tier);
}

// Returns the engine's index even when it matches none of the three settings; then nothing is
// logged. If settings share an index, the higher tier's name is reported.
int QualityService::GetQualityLevel() const {
    const int level = _quality->QualityLevelIndex();
    if (level == _highSetting) engine::LogInfo("Quality level: {}", _highSettingName);
    else if (level == _mediumSetting) engine::LogInfo("Quality level: {}", _mediumSettingName);
    else if (level == _lowSetting) engine::LogInfo("Quality level: {}", _lowSettingName);
    return level;
}

// Takes one of the configured level names, compared exactly, including case. Any other text
// changes nothing beyond the warning.
void QualityService::DebugSetQualityLevel(std::string_view quality) {
    engine::LogWarning("Did you mean to call this and not SetDeviceQualityLevel. This is for debug only!");
    if (quality == _highSettingName) Apply(eTier::eHigh);
    else if (quality == _mediumSettingName) Apply(eTier::eMedium);
    else if (quality == _lowSettingName) Apply(eTier::eLow);
}

void QualityService::GetDeviceQualityInfo() const {
    if (_device.android) {
        engine::LogInfo("Core count: {}, RAM: {}, OS Version: {}", util::FormatN0(_device.cores),
                        util::FormatN0(_device.memoryMb), util::FormatN0(_device.apiLevel));
        return;
    }
    const std::string_view model = _device.model;
    // substr stops at the end of a shorter name, so a model of under six characters is logged
    // whole.
    const std::string_view type = model.substr(0, model.starts_with("iPad") ? 4 : 6);
    engine::LogInfo("Device Type: {}, Device Generation: {}", type, GenerationText(model));
}

}  // namespace Vantorel
