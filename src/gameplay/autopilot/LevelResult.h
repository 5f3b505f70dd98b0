#pragma once
// What the autopilot reports for one level, and the report's text and JSON forms.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

struct LevelResult {
    std::int32_t level = 0;
    bool won = false;
    bool wonByEvent = false;  // OnGameWon came; otherwise the win is every ball burst
    std::string track;        // "authored:N", "generated:seed S", or "none" (no loop closes)
    std::int32_t balls = 0;
    std::int32_t score = 0;
    std::string grade;
    std::int32_t resets = 0;
    double gameSeconds = 0;
    std::uint64_t frames = 0;
    double cpuMs = 0;
    std::int32_t bestStage = 0;  // highest perfect stage (1 to 3) the streak reached, 0 for none
};

// "Level 1  won  authored:1  balls 40  score 123  Great  resets 2  31.50 s  1890 frames  12.3 ms  stage 1"
std::string FormatLevelLine(const LevelResult& result);
// The totals, the best stages, the grades (a level without one was not won by the win event)
// and the streak breaks; `skill` is the autopilot's.
std::string FormatSummaryLine(const std::vector<LevelResult>& results, float skill = 1);
// {"levels": [...], "summary": {...}}, keys in report order.
nlohmann::ordered_json ReportJson(const std::vector<LevelResult>& results, float skill = 1);
