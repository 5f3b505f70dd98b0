// The debug console: its command table, and the console component with its history,
// completion, toggles and scroll-back.
#include "engine/console/ConsoleCommands.h"
#include "engine/console/DebugConsole.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/ScriptedImmediateGui.h"
#include "engine/input/Input.h"
#include "engine/system/BuildInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;
using engine::ConsoleCommands;

// Runs of spaces and tabs separate words, and quotes keep blanks inside one. An empty pair of
// quotes still makes a word, so a command can be given an empty argument. Quotes in the middle of
// a word join on to it: a"b c"d is the single word "ab cd".
TEST(ConsoleCommandsTest, SplitsALineIntoWords) {
    const struct {
        const char* line;
        Words words;
    } rows[] = {
        {"", {}},
        {"   ", {}},
        {"help", {"help"}},
        {"set_test_group  exp_1\t2 ", {"set_test_group", "exp_1", "2"}},
        {R"(say "two words" "")", {"say", "two words", ""}},
        {R"(a"b c"d)", {"ab cd"}},
    };
    for (const auto& row : rows) EXPECT_EQ(ConsoleCommands::SplitWords(row.line), row.words) << row.line;
}

TEST(ConsoleCommandsTest, RunsTheHandlerWithTheArgumentWords) {
    ConsoleCommands commands;
    Words received;
    ASSERT_TRUE(commands.Register("set_test_group", "Sets a test group", [&](std::span<const std::string> args) {
        // The words are copied out because the span only views strings belonging to the call. They
        // hold the arguments alone, without the command's name.
        received.assign(args.begin(), args.end());
    }));
    EXPECT_EQ(commands.Run("set_test_group exp 3"), ConsoleCommands::RunResult::Ran);
    EXPECT_EQ(received, (Words{"exp", "3"}));
    // A blank line has its own result, so a caller can tell it from an unknown command.
    EXPECT_EQ(commands.Run("  "), ConsoleCommands::RunResult::Empty);
}

TEST(ConsoleCommandsTest, RefusesDuplicatesAndNamesThatAreNotOneWord) {
    engine::MemoryLogSink log;
    ConsoleCommands commands;
    int calls = 0;
    const auto count = [&](std::span<const std::string>) { ++calls; };
    EXPECT_TRUE(commands.Register("a", "first", count));
    // The second handler does nothing, so the call count after Run shows which of the two was
    // kept.
    EXPECT_FALSE(commands.Register("a", "second", [](std::span<const std::string>) {}));
    EXPECT_FALSE(commands.Register("two words", "", count));
    EXPECT_FALSE(commands.Register("", "", count));
    EXPECT_FALSE(commands.Register("nohandler", "", nullptr));
    commands.Run("a");
    EXPECT_EQ(calls, 1) << "the first registration stays";
    // One line for each refusal: the duplicate, the name with a blank, the empty name and the
    // missing handler.
    EXPECT_EQ(log.Count("[Console | Register]"), 4);
}

TEST(ConsoleCommandsTest, UnknownCommandsSayOneLineAndHelpListsEverything) {
    engine::MemoryLogSink log;
    ConsoleCommands commands;
    commands.Register("rateusinfo", "Gets current rate us info", [](std::span<const std::string>) {});
    EXPECT_EQ(commands.Run("nosuch 1 2"), ConsoleCommands::RunResult::Unknown);
    EXPECT_EQ(log.Count("unknown command 'nosuch'"), 1);
    log.Clear();
    // "help" was not registered here: the table brings it along and lists it with the rest.
    commands.Run("help");
    EXPECT_TRUE(log.Contains("help - Lists every command"));
    EXPECT_TRUE(log.Contains("rateusinfo - Gets current rate us info"));
    EXPECT_EQ(commands.Completions("r"), (Words{"rateusinfo"}));
}

// Builds a live console the way a development build has it. The development flag is set before the
// component is added, because in a release build the component doesn't become the console, and one
// frame runs so that each test starts with a console already updated once. The flag is global, so
// the destructor puts the old value back for the tests that follow.
class DebugConsoleTest : public ::testing::Test {
protected:
    DebugConsoleTest() {
        engine::SetDevelopmentBuild(true);
        input.AttachTo(engine);
        console = &engine.CreateObject("DebugConsole").AddComponent<engine::DebugConsole>();
        engine.RunFrame(kFrame);
    }
    ~DebugConsoleTest() override { engine::SetDevelopmentBuild(wasDevelopment); }
    void Frame() { engine.RunFrame(kFrame); }

    static constexpr float kFrame = 1.0f / 60.0f;
    // Initialised before the constructor's body runs, so it holds the value from before the
    // fixture switched the flag on.
    const bool wasDevelopment = engine::IsDevelopmentBuild();
    // Declared ahead of the engine, which is given its address and so must be destroyed before it.
    engine::VirtualClock clock;
    engine::Engine engine{engine::EngineConfig{.assetRoot = {}, .clock = &clock}};
    engine::Input input;
    // Not owned: it points into the engine's object and dangles once a test destroys that object.
    engine::DebugConsole* console = nullptr;
};

TEST_F(DebugConsoleTest, CommandsRegisterWithTheLiveConsoleOnly) {
    ASSERT_EQ(engine::DebugConsole::GetInstance(), console);
    int calls = 0;
    EXPECT_TRUE(engine::DebugConsole::RegisterCommand("log_test_group", "logs out the players test groups.",
                                                      [&](std::span<const std::string>) { ++calls; }));
    EXPECT_TRUE(console->Execute("log_test_group"));
    // One letter more than the registered name. Names have to match in full, so this returns false
    // and the handler isn't called.
    EXPECT_FALSE(console->Execute("log_test_groups"));
    EXPECT_EQ(calls, 1);
    // Destroy takes effect by the end of the next frame, hence the Frame call before the instance
    // is expected to be gone. After that, registering returns false instead of reaching a dead
    // console.
    engine.Destroy(console->GetObject());
    Frame();
    EXPECT_EQ(engine::DebugConsole::GetInstance(), nullptr);
    EXPECT_FALSE(engine::DebugConsole::RegisterCommand("late", "", [](std::span<const std::string>) {}));
}

TEST_F(DebugConsoleTest, AReleaseBuildHasNoConsole) {
    // The fixture's console is removed at once, without waiting for a frame, so that the one
    // created under the release flag is the only candidate.
    engine.DestroyImmediate(console->GetObject());
    engine::SetDevelopmentBuild(false);
    engine.CreateObject("DebugConsole").AddComponent<engine::DebugConsole>();
    Frame();
    EXPECT_EQ(engine::DebugConsole::GetInstance(), nullptr);
    EXPECT_FALSE(engine::DebugConsole::RegisterCommand("rateusinfo", "", [](std::span<const std::string>) {}));
}

TEST_F(DebugConsoleTest, TheScrollBackShowsTheLogAndKeepsTheNewestLines) {
    engine::LogInfo("hello console");
    // The newest line has the highest index, and it is there as soon as it is logged, without a
    // frame in between.
    EXPECT_EQ(console->ScrollBack().Line(console->ScrollBack().Size() - 1), "hello console");
    for (std::size_t i = 0; i < engine::ConsoleLog::kCapacity + 5; ++i) engine::LogInfo("line {}", i);
    EXPECT_EQ(console->ScrollBack().Size(), engine::ConsoleLog::kCapacity);
    EXPECT_EQ(console->ScrollBack().Line(0), "line 5");
    EXPECT_EQ(console->ScrollBack().Line(engine::ConsoleLog::kCapacity - 1),
              "line " + std::to_string(engine::ConsoleLog::kCapacity + 4));
}

TEST_F(DebugConsoleTest, BackquoteAndAThreeFingerTapToggleIt) {
    EXPECT_FALSE(console->IsOpen());
    input.ScriptKey(engine::Key::Backquote, true);
    Frame();
    EXPECT_TRUE(console->IsOpen());
    // Only the press toggles; letting the key go must leave the console open.
    input.ScriptKey(engine::Key::Backquote, false);
    Frame();
    EXPECT_TRUE(console->IsOpen());
    // All three touches begin before the same frame and count as one tap, which closes the console
    // that the key opened.
    for (int finger = 1; finger <= 3; ++finger) input.ScriptTouch(finger, engine::TouchPhase::Began, {100.0f * finger, 100});
    Frame();
    EXPECT_FALSE(console->IsOpen());
    input.ScriptTouch(4, engine::TouchPhase::Began, {400, 100});  // a fourth finger is the same tap
    Frame();
    EXPECT_FALSE(console->IsOpen());
    // A new tap counts only after the fingers have lifted, so all four end here before three go
    // down again.
    for (int finger = 1; finger <= 4; ++finger) input.ScriptTouch(finger, engine::TouchPhase::Ended, {100.0f * finger, 100});
    Frame();
    Frame();
    for (int finger = 1; finger <= 3; ++finger) input.ScriptTouch(finger, engine::TouchPhase::Began, {100.0f * finger, 100});
    Frame();
    EXPECT_TRUE(console->IsOpen()) << "a new tap after the fingers lifted";
}

TEST_F(DebugConsoleTest, TheFieldRunsLinesStepsThroughHistoryAndCompletesNames) {
    using Key = engine::ScriptedImmediateGui::FieldKey;
    engine::ScriptedImmediateGui gui;
    engine.SetImmediateGui(&gui);
    Words ran;
    // The names are chosen for completion: two begin with "get", but only one with "getq" and one
    // with "set". The handlers hold `ran` by reference, so these commands may only run while this
    // test does.
    for (const char* name : {"getqualitylevel", "getdevicequalityinfo", "setqualitylevel"})
        engine::DebugConsole::RegisterCommand(name, "", [&ran, name](std::span<const std::string>) { ran.push_back(name); });
    // Feeds one key, with the text typed along with it, runs the frame in which the console
    // handles it, and returns what the field holds afterwards.
    const auto typed = [&](Key key, std::string text = {}) {
        gui.Type(key, std::move(text));
        Frame();
        return gui.FieldText();
    };
    console->SetOpen(true);
    typed(Key::Enter, "getqualitylevel");
    typed(Key::Enter, "setqualitylevel 2");
    EXPECT_EQ(ran, (Words{"getqualitylevel", "setqualitylevel"}));
    // History keeps whole lines, arguments included, while `ran` above recorded only the names. Up
    // steps to older lines and stops at the oldest; Down comes back and ends on an empty field.
    EXPECT_EQ(typed(Key::Up), "setqualitylevel 2");
    EXPECT_EQ(typed(Key::Up), "getqualitylevel");
    EXPECT_EQ(typed(Key::Up), "getqualitylevel") << "the oldest line stays";
    EXPECT_EQ(typed(Key::Down), "setqualitylevel 2");
    EXPECT_EQ(typed(Key::Down), "") << "past the newest: an empty line";
    // A single match is completed with a blank after it, ready for an argument. With several
    // matches only their common start is filled in, and for "get" that is what was already typed.
    EXPECT_EQ(typed(Key::Tab, "set"), "setqualitylevel ");
    EXPECT_EQ(typed(Key::Tab, "get"), "get") << "two candidates share only the prefix";
    EXPECT_EQ(typed(Key::Tab, "getq"), "getqualitylevel ");
    EXPECT_EQ(typed(Key::Tab, "setqualitylevel 2"), "setqualitylevel 2") << "arguments do not complete";
    typed(Key::Enter, "abc`");
    EXPECT_FALSE(console->IsOpen()) << "the toggle key typed into the field closes the console";
    // The gui is local while the engine belongs to the fixture and lives longer, so the engine
    // must let go of the pointer before the test returns.
    engine.SetImmediateGui(nullptr);
}

}  // namespace
