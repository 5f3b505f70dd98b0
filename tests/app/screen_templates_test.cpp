// The generated content is what its generator writes: the screen templates, clips, sprites and
// popups (tools/make_screens.py), and the environments' scenery (tools/make_scenery.py).
#include "engine/core/AssetRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>

namespace {

TEST(ScreenTemplates, MatchTheirGenerator) {
    // The source tree is the assets folder's parent (__FILE__ is relative under the compiler cache).
    const std::filesystem::path root = std::filesystem::path(engine::DefaultAssetRoot()).parent_path();
    if (!std::filesystem::exists(root / "tools")) GTEST_SKIP() << "no source tree next to this build";
    for (const char* generator : {"make_screens.py", "make_scenery.py"}) {
        const std::string command = "python3 '" + (root / "tools" / generator).string() + "' --check 2>&1";
        std::string output;
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        const int status = ::pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << generator << ": " << output;
    }
}

}  // namespace
