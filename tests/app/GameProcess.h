#pragma once
// Runs the game binary as a separate process and collects what it printed.
#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace app_test {

// The game binary this build made (GameExecutable.cpp alone is told its path).
const char* GameExecutable();

struct GameRun {
    int exitCode = -1;
    std::string output;

    bool Says(const std::string& text) const { return output.find(text) != std::string::npos; }
    int Count(const std::string& text) const {
        int n = 0;
        for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++n;
        return n;
    }
};

// `environment` is prefixed to the command ("NAME=value ..."); stderr is folded into the
// output unless `stdoutOnly`, which drops it.
inline GameRun RunGame(const std::string& arguments, const std::string& environment = "", bool stdoutOnly = false) {
    const std::string command =
        environment + " " + std::string(GameExecutable()) + " " + arguments + (stdoutOnly ? " 2>/dev/null" : " 2>&1");
    GameRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace app_test
