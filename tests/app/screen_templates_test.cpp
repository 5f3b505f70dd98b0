// The screen templates, clips and sprites under assets/Screens are what tools/make_screens.py writes.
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
    const std::filesystem::path script = root / "tools" / "make_screens.py";
    if (!std::filesystem::exists(script)) GTEST_SKIP() << "no source tree next to this build";
    const std::string command = "python3 '" + script.string() + "' --check 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
}

}  // namespace
