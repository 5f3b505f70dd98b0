#pragma once
// The in-game debug console of development builds: a window over the game, toggled with the
// backquote key or a three-finger tap, running registered commands with history and Tab
// completion, with the engine log as its scroll-back. Its object lives in the first scene
// and is kept across scene loads. Release builds have no console and register nothing.
#include "engine/console/ConsoleCommands.h"
#include "engine/console/ConsoleLog.h"
#include "engine/core/Component.h"
#include "engine/core/ImmediateGui.h"

#include <string>
#include <vector>

namespace engine {

class ComponentRegistry;

class DebugConsole final : public Component, private LineEditor, private LineSource {
public:
    static constexpr std::size_t kHistoryLength = 64;

    static void Register(ComponentRegistry& registry);
    // The live console, or nullptr (release builds, or before the first scene made it).
    static DebugConsole* GetInstance();
    // Adds a command to the live console; false when there is none.
    static bool RegisterCommand(std::string name, std::string help, ConsoleCommands::Handler handler);
    // A component whose handler points at itself takes its command away when it goes.
    static void UnregisterCommand(std::string_view name);

    // Runs a line as if typed (it joins the history); false for an unknown command.
    bool Execute(std::string_view line);
    ConsoleCommands& Commands() { return _commands; }
    const ConsoleLog& ScrollBack() const { return _scrollBack; }
    const std::vector<std::string>& History() const { return _history; }

    bool IsOpen() const { return _open; }
    void SetOpen(bool open) { _open = open; }
    void Toggle() { _open = !_open; }

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnImmediateGui(ImmediateGui& gui) override;
    void OnDestroy() override;

private:
    std::string HistoryStep(int direction) override;
    std::string Complete(std::string_view line) override;
    std::size_t LineCount() const override { return _scrollBack.Size(); }
    std::string_view LineAt(std::size_t index) const override { return _scrollBack.Line(index); }
    bool ThreeFingerTap();

    ConsoleCommands _commands;
    ConsoleLog _scrollBack;
    std::vector<std::string> _history;
    std::size_t _historyCursor = 0;  // == _history.size(): the line being typed
    std::string _inputLine;
    bool _open = false;
    bool _listening = false;
    bool _tapArmed = true;  // a three-finger tap toggles once until the fingers lift
};

}  // namespace engine
