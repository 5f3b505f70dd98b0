/*
 * Turns finished level results into a text line per level, a one-line summary and a JSON report.
 * The summary and the report both take their totals from Sum, which walks the results once, so the
 * two agree for the same list. Nothing is kept between calls, and an empty list gives zero totals
 * and a zero mean.
 */
#include "gameplay/autopilot/LevelResult.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
struct Totals {
    int won = 0;
    int wonByEvent = 0;
    double gameSeconds = 0;
    std::uint64_t frames = 0;
    double cpuMs = 0;
    double slowestSeconds = 0;
    std::array<int, 4> byBestStage{};  // levels by the best stage reached, 0 to 3
    std::array<int, 4> byGrade{};      // Perfect, Great, Good, Okay
    int ungraded = 0;
    int streakBreaks = 0;
    int levelsWithBreaks = 0;
};

// The position here is the index into byGrade; FormatSummaryLine prints those slots under a fixed
// heading, so a new order means changing that text too.
constexpr std::array<const char*, 4> kGrades{"Perfect", "Great", "Good", "Okay"};

Totals Sum(const std::vector<LevelResult>& results) {
    Totals t;
    for (const LevelResult& r : results) {
        t.won += r.won ? 1 : 0;
        t.wonByEvent += r.wonByEvent ? 1 : 0;
        t.gameSeconds += r.gameSeconds;
        t.frames += r.frames;
        t.cpuMs += r.cpuMs;
        t.slowestSeconds = std::max(t.slowestSeconds, r.gameSeconds);
        // Clamped because the stage becomes an array index: -1 would count as 0 and 5 as 3.
        ++t.byBestStage[static_cast<std::size_t>(std::clamp(r.bestStage, 0, 3))];
        // Compares text, not pointers, since r.grade is a std::string; an empty or unknown grade
        // is not found and goes to ungraded.
        const auto grade = std::find(kGrades.begin(), kGrades.end(), r.grade);
        if (grade == kGrades.end())
            ++t.ungraded;
        else
            ++t.byGrade[static_cast<std::size_t>(grade - kGrades.begin())];
        // Resets of 0, 2 and 3 on three levels give 5 breaks on 2 levels.
        t.streakBreaks += r.resets;
        t.levelsWithBreaks += r.resets > 0 ? 1 : 0;
    }
    return t;
}

// One decimal place or two, as the report shows them (JSON keeps them short).
double Rounded(double v, double scale) { return std::nearbyint(v * scale) / scale; }
}  // namespace

// The widths are minimums, so a longer label pushes the later columns along instead of being cut.
std::string FormatLevelLine(const LevelResult& r) {
    return fmt::format("Level {:>3}  {:<6}  {:<20}  balls {:>3}  score {:>6}  {:<7}  resets {:>2}  {:>7.2f} s  {:>6} frames  {:>8.1f} ms  stage {}",
                       r.level, r.won ? "won" : "FAILED", r.track, r.balls, r.score, r.grade.empty() ? "-" : r.grade,
                       r.resets, r.gameSeconds, r.frames, r.cpuMs, r.bestStage);
}

std::string FormatSummaryLine(const std::vector<LevelResult>& results, float skill) {
    const Totals t = Sum(results);
    // Failed levels count in the mean as well: 30 s won and 60 s lost give 45 s.
    const double mean = results.empty() ? 0 : t.gameSeconds / static_cast<double>(results.size());
    const int staged = t.byBestStage[1] + t.byBestStage[2] + t.byBestStage[3];
    return fmt::format("Autoplay: {} of {} levels won ({} by the win event)  mean {:.2f} s  slowest {:.2f} s  {} frames  {:.1f} ms CPU"
                       "  perfect stage reached on {} (best stage 1/2/3: {}/{}/{})"
                       "  grades Perfect/Great/Good/Okay: {}/{}/{}/{} ({} ungraded)  {} streak breaks on {} levels  skill {:.2f}",
                       t.won, results.size(), t.wonByEvent, mean, t.slowestSeconds, t.frames, t.cpuMs, staged,
                       t.byBestStage[1], t.byBestStage[2], t.byBestStage[3], t.byGrade[0], t.byGrade[1], t.byGrade[2],
                       t.byGrade[3], t.ungraded, t.streakBreaks, t.levelsWithBreaks, skill);
}

// ordered_json keeps insertion order, so the order of the assignments below is the order of the
// keys in the report.
nlohmann::ordered_json ReportJson(const std::vector<LevelResult>& results, float skill) {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const LevelResult& r : results) {
        nlohmann::ordered_json level;
        level["level"] = r.level;
        level["won"] = r.won;
        level["track"] = r.track;
        level["balls"] = r.balls;
        level["score"] = r.score;
        level["grade"] = r.grade;
        level["resets"] = r.resets;
        level["game_seconds"] = Rounded(r.gameSeconds, 100);
        level["frames"] = r.frames;
        level["cpu_ms"] = Rounded(r.cpuMs, 10);
        level["best_stage"] = r.bestStage;
        levels.push_back(std::move(level));
    }
    const Totals t = Sum(results);
    nlohmann::ordered_json summary;
    summary["levels"] = results.size();
    summary["won"] = t.won;
    summary["failed"] = static_cast<int>(results.size()) - t.won;
    summary["won_by_event"] = t.wonByEvent;
    // Rounded from the full sum, so it can differ from adding up the levels' rounded times: two
    // levels of 1.004 s show 1.0 each but 2.01 together.
    summary["game_seconds"] = Rounded(t.gameSeconds, 100);
    summary["mean_game_seconds"] = results.empty() ? 0.0 : Rounded(t.gameSeconds / static_cast<double>(results.size()), 100);
    summary["slowest_game_seconds"] = Rounded(t.slowestSeconds, 100);
    summary["frames"] = t.frames;
    summary["cpu_ms"] = Rounded(t.cpuMs, 10);
    summary["levels_with_stage"] = t.byBestStage[1] + t.byBestStage[2] + t.byBestStage[3];
    summary["best_stage_counts"] = t.byBestStage;  // levels whose best stage was 0, 1, 2, 3
    nlohmann::ordered_json grades;
    for (std::size_t i = 0; i < kGrades.size(); ++i) grades[kGrades[i]] = t.byGrade[i];
    // With this entry the grade counts add up to the number of levels.
    grades["none"] = t.ungraded;
    summary["grade_counts"] = std::move(grades);
    summary["streak_breaks"] = t.streakBreaks;
    summary["levels_with_streak_breaks"] = t.levelsWithBreaks;
    // A float 0.7 widens to a double of about 0.69999999; rounding brings it back to 0.7.
    summary["autopilot_skill"] = Rounded(skill, 100);
    nlohmann::ordered_json report;
    report["levels"] = std::move(levels);
    report["summary"] = std::move(summary);
    return report;
}
