#pragma once
// The debug console's command table: a name, a one-line help and a handler taking the
// argument words. A line splits into words at spaces; double quotes keep a word whole.
// What a command reports it writes to the engine log, which the console shows.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ConsoleCommands {
public:
    using Handler = std::function<void(std::span<const std::string> args)>;
    struct Command {
        std::string name;
        std::string help;
        Handler handler;
    };
    enum class RunResult { Ran, Empty, Unknown };

    // Starts with "help", which lists every command.
    ConsoleCommands();

    // False (and one log line) for a name taken already or one that is not a single word.
    bool Register(std::string name, std::string help, Handler handler);
    // Whether there was such a command ("help" stays).
    bool Unregister(std::string_view name);
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    RunResult Run(std::string_view line);
    // Command names starting with `prefix`, sorted.
    std::vector<std::string> Completions(std::string_view prefix) const;
    // Sorted by name.
    const std::vector<Command>& Commands() const { return _commands; }

    static std::vector<std::string> SplitWords(std::string_view line);

private:
    const Command* Find(std::string_view name) const;
    void LogHelp() const;

    std::vector<Command> _commands;
};

}  // namespace engine
