#include "app/lib/Application.h"

#include "app/lib/ComponentCatalog.h"
#include "app/lib/LogSinks.h"
#include "consent/flow/GdprManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptedImmediateGui.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/system/BuildInfo.h"
#include "engine/system/DataFolder.h"
#include "engine/system/PreferenceStore.h"
#include "engine/system/SqlitePreferenceStore.h"

#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <map>

namespace app {
namespace {

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
// A phone-shaped portrait screen for runs without a window.
constexpr int kHeadlessWidth = 540;
constexpr int kHeadlessHeight = 960;
std::atomic<bool> g_stopRequested{false};

extern "C" void OnStopSignal(int) { g_stopRequested = true; }

// "Win@120,Reset@300" -> frame -> labels.
std::multimap<long, std::string> ParsePresses(const std::string& script) {
    std::multimap<long, std::string> presses;
    std::size_t start = 0;
    while (start < script.size()) {
        const std::size_t end = std::min(script.find(',', start), script.size());
        const std::string item = script.substr(start, end - start);
        const std::size_t at = item.find('@');
        long frame = 0;
        if (at == std::string::npos ||
            std::from_chars(item.data() + at + 1, item.data() + item.size(), frame).ec != std::errc{}) {
            engine::LogWarning("[App | Press] Ignoring '{}': expected Label@frame", item);
        } else {
            presses.emplace(frame, item.substr(0, at));
        }
        start = end + 1;
    }
    return presses;
}

bool HasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

// The store's write-ahead log is folded in while the app is in the background, never
// in the middle of a level.
class CheckpointOnBackground final : public engine::FocusListener {
public:
    explicit CheckpointOnBackground(engine::SqlitePreferenceStore& store) : store_(store) {}
    void OnFocusChanged(bool hasFocus) override {
        if (!hasFocus) store_.Checkpoint();
    }

private:
    engine::SqlitePreferenceStore& store_;
};

}  // namespace

int RunApplication(const Options& options) {
    StdoutLogSink stdoutSink;
    engine::log::AddSink(&stdoutSink);

    const auto folder = options.dataDir.empty() ? engine::DefaultDataFolder() : std::filesystem::path(options.dataDir);
    if (!engine::SetDataFolder(folder)) {
        engine::LogError("[App | Start] Cannot use the data folder {}", folder.string());
        engine::log::RemoveSink(&stdoutSink);
        return 1;
    }
    FileLogSink fileSink(engine::DataFolder() / "tumbleroo.log");
    if (fileSink.IsOpen()) engine::log::AddSink(&fileSink);
    if (options.development) engine::SetDevelopmentBuild(*options.development);

    engine::SqlitePreferenceStore preferences(engine::DataFolder() / "preferences.db");
    engine::InstallPreferenceStore(&preferences);

    int exitCode = 0;
    {
        engine::EngineConfig config;
        config.assetRoot = options.assetDir.empty() ? std::string(TUMBLEROO_ASSET_DIR) : options.assetDir;
        engine::Engine engine(config);
        engine::PhysicsWorld physics(engine);
        engine::Input input;
        input.AttachTo(engine);
        input.SetScreenSize(kHeadlessWidth, kHeadlessHeight);
        RegisterGameComponents(engine.Components());
        engine::ScriptedImmediateGui gui;
        engine.SetImmediateGui(&gui);
        CheckpointOnBackground checkpoint(preferences);
        engine.AddFocusListener(&checkpoint);

        bool headless = options.headless;
        if (!headless) {
            engine::LogInfo(HasDisplay() ? "[App | Start] No windowed renderer in this build yet; running headless"
                                         : "[App | Start] No display; running headless");
            headless = true;
        }
        engine::LogInfo("[App | Start] Data folder: {}", engine::DataFolder().string());

        if (options.acceptTerms) {
            GdprManager::AcceptTermsOfService();
            engine::LogInfo("[App | Start] Terms of service accepted from the command line");
        }

        if (!engine.LoadScene("Init")) {
            exitCode = 1;
        } else {
            std::signal(SIGINT, OnStopSignal);
            std::signal(SIGTERM, OnStopSignal);
            const auto presses = ParsePresses(options.pressButtons);
            const long frameLimit = options.frames ? *options.frames
                                    : options.seconds ? static_cast<long>(*options.seconds / kHeadlessFrameTime + 0.5)
                                                      : -1;
            for (long frame = 0; (frameLimit < 0 || frame < frameLimit) && !g_stopRequested; ++frame) {
                for (auto [it, end] = presses.equal_range(frame); it != end; ++it) gui.Press(it->second);
                engine.RunFrame(kHeadlessFrameTime);
            }
            // Leave as a phone app does: going to the background saves what the services keep.
            engine.QueueFocusChange(false);
            engine.QueuePauseChange(true);
            engine.RunFrame(kHeadlessFrameTime);
            engine::LogInfo("[App | Stop] Ran {} frames ({:.2f} game seconds)", engine.GetTime().FrameCount(),
                            engine.GetTime().GameTime());
        }
        engine.RemoveFocusListener(&checkpoint);
    }
    if (!preferences.Flush()) exitCode = exitCode ? exitCode : 1;
    engine::InstallPreferenceStore(nullptr);
    engine::log::RemoveSink(&fileSink);
    engine::log::RemoveSink(&stdoutSink);
    return exitCode;
}

}  // namespace app
