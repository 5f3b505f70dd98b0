#pragma once
// The game's own proof, headless: builds, plays and reports every level of a range with the
// autopilot. One line per level and a summary on stdout, optionally a JSON report.
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

struct AutoplayOptions {
    std::int32_t firstLevel = 1;
    std::int32_t lastLevel = 1;
    std::string jsonPath;        // empty: no JSON report
    std::string assetRoot;       // empty: the build's assets
    float timeLimitSeconds = 120;  // game seconds per level before it counts as failed
    float autopilotSkill = 1;      // 1: the perfect driver; towards 0 a more and more human one
};

// 0 when every level was won; 1 otherwise (a failed level, bad options, an unwritable report).
int RunAutoplay(const AutoplayOptions& options);

// "3" or "1-12" into the options' first and last level; false (and a log line) otherwise.
bool ParseLevelRange(std::string_view text, AutoplayOptions& options);

}  // namespace app
