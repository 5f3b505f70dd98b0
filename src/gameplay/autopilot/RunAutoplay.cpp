/*
 * Plays a range of levels without drawing them and turns the outcome into console lines, an
 * optional JSON report and an exit code. RunAutoplay checks its options, builds an engine with
 * physics, input and components, and instantiates the level manager, which one AutoplaySession
 * then drives through the levels in order. Services and component types have to be in place before
 * the template is instantiated.
 */
#include "gameplay/autopilot/RunAutoplay.h"

#include "audio/haptics/HapticFeedbackService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiComponents.h"
#include "engine/render/RenderComponents.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/autopilot/AutoplaySession.h"
#include "gameplay/car/CarComponents.h"
#include "engine/anim/Animator.h"
#include "gameplay/camera/CameraControl.h"
#include "gameplay/paint/SplatManager.h"
#include "gameplay/level/LevelComponents.h"
#include "gameplay/level/LevelManager.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <vector>

namespace {
constexpr int kScreenWidth = 540;
constexpr int kScreenHeight = 960;
constexpr const char* kLevelManagerTemplate = "templates/Level/LevelManager.json";
constexpr const char* kCarTemplate = "templates/Car/Car.json";

// Returns the registered GameEventService, adding one only when none exists, so a repeated call
// keeps the same instance; nullptr means there is no registry.
GameEventService* EnsureServices() {
    Vantorel::ServiceManager* registry = Vantorel::ServiceManager::GetInstance(true);
    if (!registry) return nullptr;
    Vantorel::HapticFeedbackService::FindOrRegister();
    if (auto* events = registry->GetService<GameEventService>()) return events;
    return registry->AddService(std::make_unique<GameEventService>());
}

bool WriteReport(const std::string& path, const std::vector<LevelResult>& results) {
    std::ofstream out(path);
    // If the file can't be opened the stream is already in a failed state and this write does
    // nothing, so the test below covers a bad path too.
    out << ReportJson(results).dump(2) << '\n';
    if (out) return true;
    engine::LogError("[Autoplay | Report] Cannot write {}", path);
    return false;
}
}  // namespace

int RunAutoplay(const AutoplayOptions& options) {
    // The negated comparison also turns away a NaN limit, which `<= 0` would let through.
    if (options.firstLevel < 1 || options.lastLevel < options.firstLevel || !(options.timeLimitSeconds > 0)) {
        engine::LogError("[Autoplay | Run] Bad level range {}-{} or time limit {}", options.firstLevel, options.lastLevel,
                         options.timeLimitSeconds);
        return 1;
    }
    engine::EngineConfig config;
    config.assetRoot = options.assetRoot;  // empty: the build's assets
    // Declared before the physics world and the input that are tied to it, so it is destroyed
    // after them.
    engine::Engine engine(config);
    GameEventService* events = EnsureServices();  // the registry lives on the running engine
    if (!events) return 1;
    engine::PhysicsWorld physics(engine);
    engine::Input input;
    input.AttachTo(engine);
    input.SetScreenSize(kScreenWidth, kScreenHeight);
    engine::ComponentRegistry& components = engine.Components();
    engine::RegisterPhysicsComponents(components);
    engine::RegisterRenderComponents(components);  // the level's visuals, never drawn here
    engine::RegisterUiComponents(components);      // the score pop-ups are world-space canvases
    RegisterLevelComponents(components);
    engine::Animator::Register(components);
    SplatManager::Register(components);
    CameraControl::Register(components);
    RegisterCarComponents(components);

    engine::Object& scene = engine.CreateObject("Game");
    // Inactive while the template is built, which leaves time to fill in _carTemplate before the
    // scene is switched on.
    scene.SetActive(false);
    engine::Object* root = engine.Templates().Instantiate(kLevelManagerTemplate, &scene);
    LevelManager* levels = root ? root->GetComponent<LevelManager>() : nullptr;
    if (!levels) {
        engine::LogError("[Autoplay | Run] {} gives no LevelManager", kLevelManagerTemplate);
        return 1;
    }
    if (levels->_carTemplate.Empty()) levels->_carTemplate = {kCarTemplate};
    scene.SetActive(true);
    engine.RunFrame(AutoplaySession::kFrameTime);  // the manager's first tick

    std::vector<LevelResult> results;
    results.reserve(static_cast<std::size_t>(options.lastLevel - options.firstLevel + 1));
    {
        AutoplaySession session(engine, *levels, input, *events);
        for (std::int32_t level = options.firstLevel; level <= options.lastLevel; ++level) {
            results.push_back(session.Play(level, options.timeLimitSeconds));
            fmt::print("{}\n", FormatLevelLine(results.back()));
            // Shows each level's line as soon as the level is finished, even when stdout is a
            // buffered pipe.
            std::fflush(stdout);
        }
    }
    fmt::print("{}\n", FormatSummaryLine(results));
    bool ok = true;
    for (const LevelResult& r : results) ok = ok && r.won;
    // WriteReport stands first in the && so that the report is written even after a lost level;
    // either failure makes the exit code 1.
    if (!options.jsonPath.empty()) ok = WriteReport(options.jsonPath, results) && ok;
    return ok ? 0 : 1;
}

// Accepts a range or a single level: "3-8" gives 3 and 8, while "7" has no dash, so both ends read
// 7. The options change only on success.
bool ParseLevelRange(std::string_view text, AutoplayOptions& options) {
    const std::size_t dash = text.find('-');
    const std::string_view a = text.substr(0, dash);
    const std::string_view b = dash == std::string_view::npos ? a : text.substr(dash + 1);
    std::int32_t first = 0, last = 0;
    const auto readA = std::from_chars(a.data(), a.data() + a.size(), first);
    const auto readB = std::from_chars(b.data(), b.data() + b.size(), last);
    // Each number must fill its whole part, so "1-2-3" fails because reading "2-3" stops at the
    // second dash; "-5" fails on its empty first part, and overflow shows up in ec.
    if (a.empty() || b.empty() || readA.ec != std::errc{} || readA.ptr != a.data() + a.size() || readB.ec != std::errc{} ||
        readB.ptr != b.data() + b.size() || first < 1 || last < first) {
        engine::LogError("[Autoplay | Levels] '{}' is not a level range such as 1-12", text);
        return false;
    }
    options.firstLevel = first;
    options.lastLevel = last;
    return true;
}
