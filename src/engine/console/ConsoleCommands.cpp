/*
 * Keeps the commands in a vector sorted by name, which lookup, completion and the help listing all
 * rely on. Register finds the insertion point by binary search, and Find searches the same way.
 * Run splits a line into words, looks up the first and passes the rest to its handler. Pointers
 * from Find hold only until the table next changes.
 */
#include "engine/console/ConsoleCommands.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

ConsoleCommands::ConsoleCommands() {
    Register("help", "Lists every command", [this](std::span<const std::string>) { LogHelp(); });
}

bool ConsoleCommands::Register(std::string name, std::string help, Handler handler) {
    // Refuses the characters SplitWords treats specially, so that a registered name can be typed
    // as one plain word.
    if (name.empty() || name.find_first_of(" \t\"") != std::string::npos || !handler) {
        LogError("[Console | Register] refused the command '{}': a command is one word with a handler", name);
        return false;
    }
    if (Has(name)) {
        LogWarning("[Console | Register] '{}' is registered already; the first one stays", name);
        return false;
    }
    // Inserting at the lower bound keeps the order: "load" goes between "help" and "quit".
    // Appending instead would break the binary search in Find.
    const auto at = std::lower_bound(_commands.begin(), _commands.end(), name,
                                     [](const Command& command, const std::string& n) { return command.name < n; });
    _commands.insert(at, Command{std::move(name), std::move(help), std::move(handler)});
    return true;
}

bool ConsoleCommands::Unregister(std::string_view name) {
    if (name == "help") return false;
    const auto before = _commands.size();
    std::erase_if(_commands, [&](const Command& command) { return command.name == name; });
    return _commands.size() != before;
}

ConsoleCommands::RunResult ConsoleCommands::Run(std::string_view line) {
    const std::vector<std::string> words = SplitWords(line);
    if (words.empty()) return RunResult::Empty;
    const Command* command = Find(words.front());
    if (!command) {
        LogWarning("[Console | Run] unknown command '{}'; 'help' lists the commands", words.front());
        return RunResult::Unknown;
    }
    // The handler may register further commands: call a copy, not the moving table entry.
    const Handler handler = command->handler;
    // The arguments view the local words, so a handler that needs them after it returns has to
    // copy them.
    handler(std::span<const std::string>(words).subspan(1));
    return RunResult::Ran;
}

std::vector<std::string> ConsoleCommands::Completions(std::string_view prefix) const {
    std::vector<std::string> names;
    for (const Command& command : _commands)
        if (command.name.starts_with(prefix)) names.push_back(command.name);
    return names;
}

// Quotes group characters but do not end a word, and there is no escape for them: say "a b"c ""
// gives say, a bc and an empty word. A quote left open runs to the end of the line.
std::vector<std::string> ConsoleCommands::SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;  // "" is an empty word
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has no specified content, so it is cleared before the next word
            // is built.
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

const ConsoleCommands::Command* ConsoleCommands::Find(std::string_view name) const {
    const auto at = std::lower_bound(_commands.begin(), _commands.end(), name,
                                     [](const Command& command, std::string_view n) { return command.name < n; });
    // The lower bound is only the first name not less than the one sought: "hel" lands on "help",
    // so equality is checked as well.
    return at != _commands.end() && at->name == name ? &*at : nullptr;
}

void ConsoleCommands::LogHelp() const {
    for (const Command& command : _commands) LogInfo("{} - {}", command.name, command.help);
}

}  // namespace engine
