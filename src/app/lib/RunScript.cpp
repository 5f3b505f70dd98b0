/*
 * Holds scripted presses and console commands until the start-up has completed, then hands them on
 * from BeforeFrame, which is meant to run once per frame with a rising frame number. Presses go to
 * the scripted GUI as soon as their frame is reached, while commands run together a few frames
 * after start-up. Whatever has been delivered is removed from its list, so nothing is repeated and
 * later calls return early once both lists are empty.
 */
#include "app/lib/RunScript.h"

#include "bootstrap/AppFoundation.h"
#include "engine/console/DebugConsole.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptedImmediateGui.h"
#include "engine/system/BuildInfo.h"

#include <charconv>

namespace app {

RunScript::RunScript(std::multimap<long, std::string> presses, const std::string& commands,
                     engine::ScriptedImmediateGui* gui)
    : _presses(std::move(presses)), _commands(SplitCommands(commands)), _gui(gui) {
    // BeforeFrame uses _gui without a null check; an empty press list is what keeps it from being
    // reached.
    if (!_gui) _presses.clear();
}

namespace {
// A start-up with the terms accepted completes in the first frames; only a wait beyond that
// is worth a word.
constexpr long kStartUpFrames = 5;
constexpr long kSceneSettleFrames = 2;
}  // namespace

void RunScript::BeforeFrame(long frame) {
    // The multimap is sorted by frame, so its first entry is the earliest press. Pending commands
    // count as due on every frame, which keeps the settle countdown below running.
    const bool due = (!_presses.empty() && _presses.begin()->first <= frame) || !_commands.empty();
    if (!due) return;
    if (!Vantorel::AppFoundation::InitComplete()) {
        if (!_toldToWait && frame >= kStartUpFrames) {
            engine::LogInfo("[App | Script] The presses and console commands wait for the full start-up "
                            "(the terms of service not accepted yet; --accept-terms accepts them)");
            _toldToWait = true;
        }
        return;
    }
    // Using <= rather than == also delivers presses whose frame passed during the wait: with
    // start-up complete at frame 10, presses for 3 and 8 both go out at 10, in frame order.
    while (!_presses.empty() && _presses.begin()->first <= frame) {
        _gui->Press(_presses.begin()->second);
        _presses.erase(_presses.begin());
    }
    // The game scene loads at the end of the start-up's frame and its components register
    // their commands at their first tick: give it those frames.
    if (_startedAt < 0) _startedAt = frame;
    // If frame 3 is the first to find the start-up complete, _startedAt becomes 3 and the commands
    // run at frame 5.
    if (frame - _startedAt >= kSceneSettleFrames) RunCommands();
}

void RunScript::RunCommands() {
    if (_commands.empty()) return;
    // The list is emptied before anything runs, so the commands get one attempt, also when the
    // branch below drops them.
    const std::vector<std::string> commands = std::move(_commands);
    _commands.clear();
    engine::DebugConsole* console = engine::DebugConsole::GetInstance();
    if (!engine::IsDevelopmentBuild() || !console) {
        engine::LogWarning("[App | Console] No console in a release build; --console ignored (--development has one)");
        return;
    }
    for (const std::string& command : commands) console->Execute(command);
}

std::multimap<long, std::string> RunScript::ParsePresses(const std::string& script) {
    std::multimap<long, std::string> presses;
    std::size_t start = 0;
    while (start < script.size()) {
        // Without a further comma find returns npos, the largest value, so min picks the end of
        // the text and the last item needs no special case.
        const std::size_t end = std::min(script.find(',', start), script.size());
        const std::string item = script.substr(start, end - start);
        const std::size_t at = item.find('@');
        long frame = 0;
        // For "Win@120" the '@' is at 3, the digits after it give frame 120 and the label is
        // "Win". An item with no '@' or no number after it is skipped and the rest are still read.
        if (at == std::string::npos ||
            std::from_chars(item.data() + at + 1, item.data() + item.size(), frame).ec != std::errc{}) {
            engine::LogWarning("[App | Press] Ignoring '{}': expected Label@frame", item);
        } else {
            presses.emplace(frame, item.substr(0, at));
        }
        start = end + 1;
    }
    return presses;
}

std::vector<std::string> RunScript::SplitCommands(const std::string& script) {
    std::vector<std::string> commands;
    std::size_t start = 0;
    while (start <= script.size()) {
        const std::size_t end = std::min(script.find(';', start), script.size());
        const std::string command = script.substr(start, end - start);
        const std::size_t first = command.find_first_not_of(" \t");
        // Trims spaces and tabs at both ends: " a 1 " has its first kept character at 1 and its
        // last at 3, so three characters remain, "a 1". A piece of blanks alone, such as the one
        // after a closing ';', adds nothing.
        if (first != std::string::npos) commands.push_back(command.substr(first, command.find_last_not_of(" \t") + 1 - first));
        start = end + 1;
    }
    return commands;
}

}  // namespace app
