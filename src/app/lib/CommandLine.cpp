#include "app/lib/CommandLine.h"

#include <CLI/CLI.hpp>

namespace app {

std::optional<Options> ParseCommandLine(int argc, char** argv, int& exitCode) {
    Options options;
    CLI::App cli{"Tumbleroo"};
    cli.add_flag("--headless", options.headless, "Run without a window or sound device");
    auto* frames = cli.add_option("--frames", options.frames, "Headless: number of frames to run")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", options.seconds, "Headless: game seconds to run")->check(CLI::PositiveNumber)->excludes(frames);
    cli.add_option("--data-dir", options.dataDir, "Folder for saved data and logs");
    cli.add_option("--assets", options.assetDir, "Folder holding the game's assets")->check(CLI::ExistingDirectory);
    cli.add_flag("--accept-terms", options.acceptTerms, "Accept the terms of service (unattended runs)");
    bool development = false, release = false;
    auto* developmentFlag = cli.add_flag("--development", development, "Run as a development build");
    cli.add_flag("--release", release, "Run as a release build")->excludes(developmentFlag);
    cli.add_option("--press", options.pressButtons, "Headless: press developer-panel buttons, e.g. Start@10,Win@60");
    try {
        cli.parse(argc, argv);
        if (development || release) options.development = development;
    } catch (const CLI::ParseError& error) {
        exitCode = cli.exit(error);
        return std::nullopt;
    }
    return options;
}

}  // namespace app
