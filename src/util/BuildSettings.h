#pragma once
// Build configuration values ("config/build.json" under the asset root): addresses, keys,
// tokens and ids supplied by whoever operates the back ends, never literals in code.
#include <string>
#include <string_view>

namespace util {

// The value under `key`, or the empty string (with one log line per missing key).
std::string BuildSetting(std::string_view key);
// Replaces the value of `key` for the rest of the run (the command line's --setting, tests).
void SetBuildSetting(std::string_view key, std::string_view value);
// Forgets every value set by SetBuildSetting.
void ClearBuildSettingOverrides();
// Re-reads the file on the next lookup (tests, or after the asset root changed).
void ReloadBuildSettings();

}  // namespace util
