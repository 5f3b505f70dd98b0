#pragma once
// What the command line asks a run to do by itself: press developer-panel buttons at given
// frames (--press) and run console commands (--console). Both wait for the full start-up,
// which brings the panel and the commands; until then a due press or command waits, and the
// run says so once.
#include <map>
#include <string>
#include <vector>

namespace engine {
class ScriptedImmediateGui;
}

namespace app {

class RunScript {
public:
    // `presses`: frame -> button label; `commands`: "cmd args; cmd args". `gui` takes the
    // presses (headless runs); without one presses are ignored.
    RunScript(std::multimap<long, std::string> presses, const std::string& commands, engine::ScriptedImmediateGui* gui);

    void BeforeFrame(long frame);

    // "Win@120,Reset@300" -> frame -> label; a malformed item logs and is skipped.
    static std::multimap<long, std::string> ParsePresses(const std::string& script);
    // "a 1; b" -> {"a 1", "b"}; blanks dropped.
    static std::vector<std::string> SplitCommands(const std::string& script);

private:
    void RunCommands();

    std::multimap<long, std::string> _presses;
    std::vector<std::string> _commands;
    engine::ScriptedImmediateGui* _gui;
    bool _toldToWait = false;
    long _startedAt = -1;  // the first frame after the full start-up
};

}  // namespace app
