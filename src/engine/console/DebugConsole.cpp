/*
 * Ties the command table, the log scroll-back and the input field into one console component. The
 * first one created in a development build becomes the shared instance and a log sink; another one
 * created meanwhile stays inert. Each frame checks the toggles, and while the console is open the
 * GUI pass draws the log and hands a submitted line to Execute. Output comes back through the log,
 * so commands need no link to the window.
 */
#include "engine/console/DebugConsole.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/system/BuildInfo.h"

#include <algorithm>

namespace engine {
namespace {

DebugConsole* instance = nullptr;

constexpr float kScrollBackLines = 16.0f;

}  // namespace

void DebugConsole::Register(ComponentRegistry& registry) { registry.Register<DebugConsole>("DebugConsole"); }

DebugConsole* DebugConsole::GetInstance() { return instance; }

bool DebugConsole::RegisterCommand(std::string name, std::string help, ConsoleCommands::Handler handler) {
    // The release build destroys the console at its first tick; nothing registers before that either.
    if (!instance || !IsDevelopmentBuild()) return false;
    return instance->_commands.Register(std::move(name), std::move(help), std::move(handler));
}

void DebugConsole::UnregisterCommand(std::string_view name) {
    if (instance) instance->_commands.Unregister(name);
}

void DebugConsole::OnCreate() {
    if (instance || !IsDevelopmentBuild()) return;
    instance = this;
    Object* root = &GetObject();
    while (root->Parent()) root = root->Parent();
    GetEngine().DontDestroyOnLoad(*root);
    log::AddSink(&_scrollBack);
    _listening = true;
}

void DebugConsole::OnDestroy() {
    // The log holds a pointer to a member of this object, so it has to go before the object does;
    // a console that never listened has nothing to remove.
    if (_listening) log::RemoveSink(&_scrollBack);
    _listening = false;
    if (instance == this) instance = nullptr;
}

// Blank lines and repeats of the newest entry stay out of the history, and the oldest entry goes
// once there are more than 64. A blank line still returns true, since only an unknown command
// counts as failure.
bool DebugConsole::Execute(std::string_view line) {
    if (!ConsoleCommands::SplitWords(line).empty()) {
        if (_history.empty() || _history.back() != line) _history.emplace_back(line);
        if (_history.size() > kHistoryLength) _history.erase(_history.begin());
    }
    _historyCursor = _history.size();
    LogInfo("> {}", line);
    return _commands.Run(line) != ConsoleCommands::RunResult::Unknown;
}

void DebugConsole::OnFrame() {
    if (instance != this) return;
    const Input* input = GetEngine().Input();
    if (!input) return;
    // The short circuit keeps a key press and a tap in the same frame from toggling twice.
    if (input->GetKeyDown(Key::Backquote) || ThreeFingerTap()) Toggle();
}

// Fires when at least three fingers are down and one of them landed this frame, then stays
// disarmed until a frame with no touches. OnFrame has checked that there is an Input.
bool DebugConsole::ThreeFingerTap() {
    const Input& input = *GetEngine().Input();
    if (input.TouchCount() == 0) _tapArmed = true;
    if (!_tapArmed || input.TouchCount() < 3) return false;
    const auto touches = input.Touches();
    if (std::none_of(touches.begin(), touches.end(), [](const Touch& t) { return t.phase == TouchPhase::Began; }))
        return false;
    _tapArmed = false;
    return true;
}

void DebugConsole::OnImmediateGui(ImmediateGui& gui) {
    if (instance != this || !_open) return;
    gui.BeginWindow("Console");
    gui.ScrollingLines(*this, kScrollBackLines);
    const bool submitted = gui.InputLine("##command", _inputLine, *this);
    // The toggle key typed into the field closes the console instead of being typed.
    if (const auto tick = _inputLine.find('`'); tick != std::string::npos) {
        std::erase(_inputLine, '`');
        _open = false;
    }
    // A backquote in the field cancels the submit too; the remaining text stays for the next
    // opening.
    if (submitted && _open) {
        // The field is emptied before the command runs, and the command works on its own string.
        const std::string line = std::move(_inputLine);
        _inputLine.clear();
        Execute(line);
    }
    gui.EndWindow();
}

// With 3 entries the cursor starts at 3: one step back gives entry 2, the newest, and a step
// forward again gives an empty line. Steps beyond either end stay put.
std::string DebugConsole::HistoryStep(int direction) {
    if (_history.empty()) return _inputLine;
    if (direction < 0 && _historyCursor > 0) --_historyCursor;
    if (direction > 0 && _historyCursor < _history.size()) ++_historyCursor;
    return _historyCursor < _history.size() ? _history[_historyCursor] : std::string();
}

std::string DebugConsole::Complete(std::string_view line) {
    // Only the command word completes; its arguments are the command's own business.
    if (line.find(' ') != std::string_view::npos) return std::string(line);
    const std::vector<std::string> names = _commands.Completions(line);
    if (names.empty()) return std::string(line);
    // The added space ends the command word, so another Tab returns the line unchanged.
    if (names.size() == 1) return names.front() + ' ';
    std::string common = names.front();
    for (const std::string& name : names) {
        // Cuts the common part at the first difference: "hello" and "help" leave "hel". Every name
        // starts with the typed text, so the result is never shorter than it.
        const auto mismatch = std::mismatch(common.begin(), common.end(), name.begin(), name.end());
        common.erase(mismatch.first, common.end());
    }
    std::string candidates;
    for (const std::string& name : names) candidates += (candidates.empty() ? "" : " ") + name;
    LogInfo("{}", candidates);
    return common;
}

}  // namespace engine
