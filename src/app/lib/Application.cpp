#include "app/lib/Application.h"

#include "ads/mediation/MopubAdServiceWiring.h"
#include "ads/pacing/AdServiceWiring.h"
#include "app/lib/AppContext.h"
#include "app/lib/AutoPlayer.h"
#include "app/lib/FrameLoops.h"
#include "app/lib/LogSinks.h"
#include "app/lib/RunAutoplay.h"
#include "app/lib/RunScript.h"
#include "consent/GdprManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Window.h"
#include "engine/system/BuildInfo.h"
#include "engine/system/DataFolder.h"
#include "engine/system/PreferenceStore.h"
#include "engine/system/SqlitePreferenceStore.h"
#include "engine/ui/ScreenInfo.h"
#include "util/BuildSettings.h"

#include <atomic>
#include <chrono>
#include <csignal>

namespace app {
namespace {

std::atomic<bool> g_stopRequested{false};

extern "C" void OnStopSignal(int) { g_stopRequested = true; }

// The store's write-ahead log is folded in while the app is in the background, never
// in the middle of a level.
class CheckpointOnBackground final : public engine::FocusListener {
public:
    explicit CheckpointOnBackground(engine::SqlitePreferenceStore& store) : _store(store) {}
    void OnFocusChanged(bool hasFocus) override {
        if (!hasFocus) _store.Checkpoint();
    }

private:
    engine::SqlitePreferenceStore& _store;
};

// The game itself, at a window or headless, from the init scene on.
int RunGame(const Options& options, engine::SqlitePreferenceStore& preferences,
            std::chrono::steady_clock::time_point launched) {
    AppConfig config;
    config.windowed = !options.headless;
    config.offScreen = !options.screenshot.empty();
    config.assetRoot = options.assetDir;
    config.width = options.width;
    config.height = options.height;
    config.safeArea = options.safeArea;
    config.vsync = options.vsync;
    config.gles = options.gles;
    config.quality = options.quality;
    config.audioOut = options.audioOut;
    AppContext app(config);
    engine::Engine& engine = app.Engine();
    // The game's ads come from the mediation network (the desktop's test network); tests
    // and the batch runner, which place no ad pacing, wire their own or none.
    SetAdServiceWiring(MopubAdServiceWiring());

    int exitCode = 0;
    if (app.OffScreenFailed()) {
        if (!app.GraphicsContext())
            engine::LogError("[App | Screenshot] No off-screen GL context (see above); cannot save {}", options.screenshot);
        else
            engine::LogError("[App | Screenshot] The renderer did not start (see above); cannot save {}",
                             options.screenshot);
        exitCode = 2;
    }
    CheckpointOnBackground checkpoint(preferences);
    engine.AddFocusListener(&checkpoint);
    engine::LogInfo("[App | Start] Data folder: {}", engine::DataFolder().string());
    if (!app.Headless())
        engine::LogInfo("[App | Start] Window {}x{} ({}x{} pixels, {:.0f} dpi)", app.Window()->Size().width,
                        app.Window()->Size().height, app.Screen().Width(), app.Screen().Height(), app.Screen().Dpi());

    if (options.acceptTerms) {
        GdprManager::AcceptTermsOfService();
        engine::LogInfo("[App | Start] Terms of service accepted from the command line");
    }

    if (exitCode == 0 && !engine.LoadScene("Init")) exitCode = 1;
    if (exitCode == 0) {
        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);
        FrameLimits limits;
        if (options.frames) limits.frames = *options.frames;
        limits.seconds = options.seconds;
        limits.screenshot = options.screenshot;
        limits.screenshotAt = options.screenshotAt;
        // The panel's buttons are pressed through the scripted pass, which only headless runs draw with.
        RunScript script(RunScript::ParsePresses(options.pressButtons), options.console,
                         app.Headless() ? &app.Gui() : nullptr);
        Autopilot::Settings driver;
        driver.skill = options.autopilotSkill;
        AutoPlayer autoPlayer(engine, app.Input(), driver);
        AutoPlayer* player = options.autoplay ? &autoPlayer : nullptr;
        if (app.Headless()) {
            exitCode = RunHeadlessFrames({engine, app.Pipeline(), script, player}, limits, g_stopRequested);
        } else {
            exitCode = RunWindowedFrames({engine, *app.Window(), app.Input(), app.Screen(), *app.Pipeline(),
                                          options.safeArea, launched, script, player},
                                         limits, g_stopRequested);
        }
        GoToBackground(engine, app.Pipeline(), kHeadlessFrameTime);
        engine::LogInfo("[App | Stop] Ran {} frames ({:.2f} game seconds)", engine.GetTime().FrameCount(),
                        engine.GetTime().GameTime());
    }
    engine.RemoveFocusListener(&checkpoint);
    return exitCode;
}

// "--setting key=value" for this run; the first bad one is refused with its reason.
bool ApplySettingOverrides(const Options& options) {
    if (!options.assetDir.empty()) util::UseBuildSettingsFrom(options.assetDir);
    for (const std::string& setting : options.settings) {
        const std::size_t equals = setting.find('=');
        std::string problem = "expected key=value";
        if (equals == std::string::npos ||
            !util::OverrideBuildSetting(setting.substr(0, equals), setting.substr(equals + 1), problem)) {
            engine::LogError("[App | Start] Refused --setting {}: {}", setting.substr(0, equals), problem);
            return false;
        }
        // The value may be a key or an address: only the name is logged.
        engine::LogInfo("[App | Start] Build setting {} set from the command line", setting.substr(0, equals));
    }
    return true;
}

}  // namespace

int RunApplication(const Options& options) {
    const auto launched = std::chrono::steady_clock::now();
    // A batch run's stdout is its report: its log lines go to the file, and to stderr only
    // when asked (errors always).
    const bool batch = options.autoplay && options.autoplayLevels;
    StdoutLogSink stdoutSink(batch ? stderr : stdout,
                             batch && !options.verbose ? engine::LogLevel::Error : engine::LogLevel::Info);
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

    int exitCode = ApplySettingOverrides(options) ? 0 : 2;
    if (exitCode != 0) {
        // Nothing ran; the store has nothing to write.
    } else if (options.autoplay && options.autoplayLevels) {
        // The batch runner plays over this data folder's player.
        AutoplayOptions autoplay;
        autoplay.jsonPath = options.autoplayJson;
        autoplay.assetRoot = options.assetDir;
        autoplay.autopilotSkill = options.autopilotSkill;
        exitCode = ParseLevelRange(options.levels, autoplay) ? RunAutoplay(autoplay) : 2;
    } else {
        exitCode = RunGame(options, preferences, launched);
    }
    if (!preferences.Flush()) exitCode = exitCode ? exitCode : 1;
    engine::InstallPreferenceStore(nullptr);
    engine::log::RemoveSink(&fileSink);
    engine::log::RemoveSink(&stdoutSink);
    return exitCode;
}

}  // namespace app
