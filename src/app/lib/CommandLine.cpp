/*
 * Turns argv into an Options value with CLI11. Options are bound straight to the fields of one
 * local Options, so parsing fills them in and a field whose option is absent keeps its default. A
 * few local flags and option pointers are kept because their meaning is settled after the parse:
 * the build kind, vsync and whether a batch run was asked for. Help and errors leave through the
 * same exception path, as an empty result plus an exit code.
 */
#include "app/lib/CommandLine.h"

#include "engine/system/DataFolder.h"

#include <CLI/CLI.hpp>

namespace app {

std::optional<Options> ParseCommandLine(int argc, char** argv, int& exitCode) {
    Options options;
    CLI::App cli{"Tumbleroo"};
    cli.add_flag("--headless", options.headless, "Run without a window or sound device");
    // PositiveNumber turns down 0, so a frame limit that is set is at least 1. The pointer is kept
    // for the exclusion below: giving both --frames and --seconds is a parse error.
    auto* frames = cli.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", options.seconds, "Stop after this many game seconds")->check(CLI::PositiveNumber)->excludes(frames);
    // The default folder is worked out here for the help text alone; dataDir itself stays empty
    // when the option is absent.
    cli.add_option("--data-dir", options.dataDir,
                   "Folder for saved data and logs (default: " + engine::DefaultDataFolder().string() + ")");
    cli.add_option("--assets", options.assetDir, "Folder holding the game's assets")->check(CLI::ExistingDirectory);
    cli.add_flag("--accept-terms", options.acceptTerms, "Accept the terms of service (unattended runs)");
    // Two plain flags stand in for the optional field, so that "neither given" can be told from
    // "release".
    bool development = false, release = false;
    auto* developmentFlag = cli.add_flag("--development", development, "Run as a development build");
    cli.add_flag("--release", release, "Run as a release build")->excludes(developmentFlag);
    cli.add_option("--press", options.pressButtons, "Headless: press developer-panel buttons, e.g. Start@10,Win@60");
    cli.add_option("--width", options.width, "Window width in screen units")->check(CLI::Range(64, 8192))->capture_default_str();
    cli.add_option("--height", options.height, "Window height in screen units")->check(CLI::Range(64, 8192))->capture_default_str();
    bool noVsync = false;
    cli.add_flag("--no-vsync", noVsync, "Cap the frame rate by sleeping instead of waiting for the display");
    cli.add_flag("--gles", options.gles, "Render through a GLES 3.0 context, as a phone does");
    cli.add_option("--quality", options.quality, "Start at this quality level (a name in config/quality.json)");
    cli.add_option("--safe-area", options.safeArea, "Mimic a notched phone: 'notch' or insets 'left,right,top,bottom'");
    auto* screenshot = cli.add_option("--screenshot", options.screenshot, "Save a PNG of the frame at --at game seconds, then exit");
    cli.add_option("--at", options.screenshotAt, "Game seconds of the --screenshot frame")
        ->check(CLI::NonNegativeNumber)
        ->needs(screenshot);
    auto* autoplay = cli.add_flag("--autoplay", options.autoplay,
                                  "Let the autopilot play the game through its screens (with --levels: play and report a range)");
    auto* levels = cli.add_option("--levels", options.levels, "Batch-play these levels headless and report them, e.g. 1-12")
                       ->needs(autoplay);
    auto* json = cli.add_option("--json", options.autoplayJson, "JSON report of the --levels batch")->needs(autoplay);
    cli.add_option("--autopilot-skill", options.autopilotSkill,
                   "0..1: below 1 the autopilot reacts late, wanders and corrects late, as a person does")
        ->check(CLI::Range(0.0, 1.0))
        ->capture_default_str()
        ->needs(autoplay);
    cli.add_option("--console", options.console,
                   "Development builds: run console commands once the game has started, e.g. \"help; rateusinfo\"");
    // Takes one value per --setting. Without this the vector option would also swallow the plain
    // arguments that follow it.
    cli.add_option("--setting", options.settings, "Override a build setting for this run, key=value (repeatable)")
        ->allow_extra_args(false);
    cli.add_option("--audio-out", options.audioOut, "Record the game's sound to this WAV file (the run plays silently)");
    cli.add_flag("--verbose", options.verbose, "Batch runs: log lines on stderr as well as in the log file");
    try {
        cli.parse(argc, argv);
        // The flags exclude one another, so development alone gives the value: --release stores
        // false, and with neither flag the optional stays empty.
        if (development || release) options.development = development;
        options.vsync = !noVsync;
        // Tests whether the options were given, not their values: "--levels 1-12" equals the
        // default and still selects the batch, and --json alone runs the default range.
        options.autoplayLevels = levels->count() > 0 || json->count() > 0;
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help as a ParseError too; exit() prints the help or the message and
        // returns 0 for help, non-zero for an error.
        exitCode = cli.exit(error);
        return std::nullopt;
    }
    return options;
}

}  // namespace app
