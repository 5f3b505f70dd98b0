#pragma once
// The game's command line.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::optional<int> frames;        // stop after this many frames
    std::optional<double> seconds;    // or after this many game seconds
    std::string dataDir;              // empty: the per-user default
    std::string assetDir;             // empty: the build's assets
    bool acceptTerms = false;
    std::optional<bool> development;  // forces the development-build flag either way
    std::string pressButtons;         // headless developer panel: "Win@120,Reset@300" (button@frame)

    // The window (or the off-screen frame) in screen units.
    int width = 540;
    int height = 960;
    bool vsync = true;
    bool gles = false;                // a GLES 3.0 context instead of OpenGL 3.3 core
    std::string quality;              // a quality level by name; empty: the engine's default for the driver
    std::string safeArea;             // "notch", or insets in pixels "left,right,top,bottom"
    std::string screenshot;           // save the frame at game time `screenshotAt` as PNG, then exit
    double screenshotAt = 0;

    bool autoplay = false;            // the autopilot plays the game through its screens, in the window or headless;
    bool autoplayLevels = false;      // with --levels or --json: the batch runner plays and reports a range instead
    std::string levels = "1-12";      // the batch range, "A-B"
    std::string autoplayJson;         // the batch's JSON report
    float autopilotSkill = 1;         // 0..1; 1 is the perfect driver

    std::string console;                // development builds: "cmd args; cmd args" once the full start-up has run
    std::vector<std::string> settings;  // "key=value" build-setting overrides for this run
    std::string audioOut;               // record the game's mix to this WAV file
    bool verbose = false;               // batch runs: log lines on stderr too
};

// Parses argv; on --help or an error prints the message and returns the exit code in `exitCode`.
std::optional<Options> ParseCommandLine(int argc, char** argv, int& exitCode);

}  // namespace app
