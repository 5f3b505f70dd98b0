// Feeds arbitrary argument lists (one argument per line) to the command line's parsers: the
// options themselves, the safe-area insets and the autoplay level range.
#include "FuzzDefaults.h"
#include "app/lib/CommandLine.h"
#include "app/lib/ScreenSetup.h"
#include "app/lib/RunAutoplay.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Help and error texts are written to the standard streams; they are not what is checked.
struct Quiet {
    std::ostringstream sink;
    Quiet() {
        std::cout.rdbuf(sink.rdbuf());
        std::cerr.rdbuf(sink.rdbuf());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Quiet quiet;
    quiet.sink.str({});
    std::vector<std::string> arguments{"tumbleroo"};
    std::string current;
    for (std::size_t i = 0; i < size && arguments.size() < 32; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            arguments.push_back(current);
            current.clear();
        } else if (c != '\0') {
            current += c;
        }
    }
    if (!current.empty()) arguments.push_back(current);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int exitCode = 0;
    if (const auto options = app::ParseCommandLine(static_cast<int>(arguments.size()), argv.data(), exitCode)) {
        if (options->width < 64 || options->width > 8192 || options->height < 64 || options->height > 8192)
            std::abort();
        if (options->frames && *options->frames <= 0) std::abort();
    }
    for (const std::string& argument : arguments) {
        app::SafeAreaInsets insets;
        if (app::ParseSafeArea(argument, 960, insets))
            for (const float inset : {insets.left, insets.right, insets.top, insets.bottom})
                if (!std::isfinite(inset) || inset < 0) std::abort();
        app::AutoplayOptions autoplay;
        if (app::ParseLevelRange(argument, autoplay) &&
            (autoplay.firstLevel < 1 || autoplay.lastLevel < autoplay.firstLevel))
            std::abort();
    }
    return 0;
}
