#pragma once
// Build configuration values ("config/build.json" under the asset root): addresses, keys,
// tokens and ids supplied by whoever operates the back ends, never literals in code.
#include <string>
#include <string_view>

namespace util {

// The value under `key`, or the empty string (with one log line per missing key).
std::string BuildSetting(std::string_view key);
// Replaces the value of `key` for the rest of the run, unchecked (tests).
void SetBuildSetting(std::string_view key, std::string_view value);
// Forgets every value set by SetBuildSetting or OverrideBuildSetting.
void ClearBuildSettingOverrides();
// Re-reads the file on the next lookup (tests, or after the asset root changed); the
// overrides stay.
void ReloadBuildSettings();
// Reads the settings from this asset folder from now on (the engine's, or the build's
// assets, otherwise), dropping what was read or overridden before.
void UseBuildSettingsFrom(std::string assetRoot);
// Replaces one setting for this run ("--setting key=value"), as SetBuildSetting does once
// checked. Refused, with the reason in `problem`, for a key the file does not have or a
// value that is not of the key's kind (text, whole number, number, true/false).
bool OverrideBuildSetting(std::string_view key, std::string_view value, std::string& problem);

}  // namespace util
