/*
 * Plays a range of levels headless with the autopilot and reports how each went. RunAutoplay sets
 * up an app, the services and a scene holding just the level manager, then one AutoplaySession
 * plays the levels in order and its results feed the printed lines, the summary and the optional
 * JSON report. ParseLevelRange fills in the range beforehand from text.
 */
#include "app/lib/RunAutoplay.h"

#include "app/lib/AppContext.h"
#include "audio/haptics/HapticFeedbackService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/autopilot/AutoplaySession.h"
#include "gameplay/level/LevelManager.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace app {
namespace {
constexpr const char* kLevelManagerTemplate = "templates/Level/LevelManager.json";
constexpr const char* kCarTemplate = "templates/Car/Car.json";

// Reuses a registered event service and adds one otherwise, since no start-up scene has run to do
// it. Gives nullptr when there is no service registry.
GameEventService* EnsureServices() {
    Vantorel::ServiceManager* registry = Vantorel::ServiceManager::GetInstance(true);
    if (!registry) return nullptr;
    Vantorel::HapticFeedbackService::FindOrRegister();
    if (auto* events = registry->GetService<GameEventService>()) return events;
    return registry->AddService(std::make_unique<GameEventService>());
}

// A file that fails to open puts the stream in a failed state, so the writes do nothing and the
// test below reports it.
bool WriteReport(const std::string& path, const std::vector<LevelResult>& results, float skill) {
    std::ofstream out(path);
    out << ReportJson(results, skill).dump(2) << '\n';
    if (out) return true;
    engine::LogError("[Autoplay | Report] Cannot write {}", path);
    return false;
}
}  // namespace

// Returns 0 when all levels were won and a requested report was written, and 1 otherwise,
// including for a failed set-up.
int RunAutoplay(const AutoplayOptions& options) {
    // Written as a negated comparison so that a NaN time limit is refused too.
    if (options.firstLevel < 1 || options.lastLevel < options.firstLevel || !(options.timeLimitSeconds > 0)) {
        engine::LogError("[Autoplay | Run] Bad level range {}-{} or time limit {}", options.firstLevel, options.lastLevel,
                         options.timeLimitSeconds);
        return 1;
    }
    // Headless on the default phone-sized screen; none of the start-up scenes: only the level is played.
    AppConfig config;
    config.assetRoot = options.assetRoot;
    AppContext app(config);
    engine::Engine& engine = app.Engine();
    GameEventService* events = EnsureServices();  // the registry lives on the running engine
    if (!events) return 1;

    engine::Object& scene = engine.CreateObject("Game");
    // The scene stays inactive while the manager is made, so that its car template can be filled
    // in before activation.
    scene.SetActive(false);
    engine::Object* root = engine.Templates().Instantiate(kLevelManagerTemplate, &scene);
    LevelManager* levels = root ? root->GetComponent<LevelManager>() : nullptr;
    if (!levels) {
        engine::LogError("[Autoplay | Run] {} gives no LevelManager", kLevelManagerTemplate);
        return 1;
    }
    // Fills a gap only: a car template named by the level manager's own template is kept.
    if (levels->_carTemplate.Empty()) levels->_carTemplate = {kCarTemplate};
    scene.SetActive(true);
    engine.RunFrame(AutoplaySession::kFrameTime);  // the manager's first tick

    std::vector<LevelResult> results;
    results.reserve(static_cast<std::size_t>(options.lastLevel - options.firstLevel + 1));
    {
        // The inner scope ends the session before the summary is printed.
        Autopilot::Settings driver;
        driver.skill = options.autopilotSkill;
        AutoplaySession session(engine, *levels, app.Input(), *events, driver);
        // On a terminal a status line under the level lines shows how far the batch is; a
        // pipe or a file gets the level lines alone.
        const bool terminal = ::isatty(STDOUT_FILENO) == 1;
        const std::int32_t total = options.lastLevel - options.firstLevel + 1;
        std::int32_t won = 0;
        for (std::int32_t level = options.firstLevel; level <= options.lastLevel; ++level) {
            results.push_back(session.Play(level, options.timeLimitSeconds));
            won += results.back().won ? 1 : 0;
            // Goes back to the start of the line and clears the status text, so the level line
            // takes its place.
            if (terminal) fmt::print("\r\033[K");
            fmt::print("{}\n", FormatLevelLine(results.back()));
            // Left out after the last level, as nothing would clear it before the summary. For the
            // range 3-7, finishing level 5 shows [3/5] and 60%.
            if (terminal && level < options.lastLevel)
                fmt::print("  [{:>{}}/{}] {:3}%  {} won", level - options.firstLevel + 1, fmt::formatted_size("{}", total),
                           total, 100 * (level - options.firstLevel + 1) / total, won);
            // The status line has no newline and a pipe is usually buffered in blocks, so progress
            // is pushed out here.
            std::fflush(stdout);
        }
    }
    fmt::print("{}\n", FormatSummaryLine(results, options.autopilotSkill));
    bool ok = true;
    for (const LevelResult& r : results) ok = ok && r.won;
    // WriteReport stands on the left of && so the report is written even when a level was lost.
    if (!options.jsonPath.empty()) ok = WriteReport(options.jsonPath, results, options.autopilotSkill) && ok;
    return ok ? 0 : 1;
}

// Accepts "3-7" or a single level: "5" has no dash, so both ends are read from the whole text and
// give 5-5. On failure `options` is left untouched.
bool ParseLevelRange(std::string_view text, AutoplayOptions& options) {
    const std::size_t dash = text.find('-');
    const std::string_view a = text.substr(0, dash);
    const std::string_view b = dash == std::string_view::npos ? a : text.substr(dash + 1);
    std::int32_t first = 0, last = 0;
    const auto readA = std::from_chars(a.data(), a.data() + a.size(), first);
    const auto readB = std::from_chars(b.data(), b.data() + b.size(), last);
    // Each number must use up its whole part. "1-2-3" splits into "1" and "2-3", where reading
    // stops at the second dash, so it is refused; "-3" fails on its empty first part.
    if (a.empty() || b.empty() || readA.ec != std::errc{} || readA.ptr != a.data() + a.size() || readB.ec != std::errc{} ||
        readB.ptr != b.data() + b.size() || first < 1 || last < first) {
        engine::LogError("[Autoplay | Levels] '{}' is not a level range such as 1-12", text);
        return false;
    }
    options.firstLevel = first;
    options.lastLevel = last;
    return true;
}

}  // namespace app
