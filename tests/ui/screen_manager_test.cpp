/*
 * Checks the order in which screens are loaded, added and removed, and which of them are visible
 * and take input as the stack changes. The fixture writes small screen templates to disk; the
 * manager loads them as TestScreen objects, which record their callbacks in global lists that the
 * tests compare. The manager is a single shared instance, so the fixture empties its stack before
 * the engine goes away. Only the top screen takes input, and a screen that blocks visibility hides
 * those below it.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiComponents.h"
#include "ui/screenstack/ScreenManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Vantorel::ScreenBase;
using Vantorel::ScreenManager;

// These are globals because the engine builds the screens from templates, which leaves a test no
// way to hand them a recorder. The fixture clears them for each test.
std::vector<std::string> g_calls;
std::vector<std::string> g_removals;     // "<object> of <stack size at the time>"
std::vector<std::string> g_inputChanges;  // "<object> on|off"

class TestScreen final : public ScreenBase {
public:
    std::string ScreenId() const override { return _id; }
    void OnAddedToStage() override {
        ScreenBase::OnAddedToStage();
        g_calls.push_back(_id + ".added");
    }
    void OnRemovedFromStage() override {
        ScreenBase::OnRemovedFromStage();
        g_calls.push_back(_id + ".removed");
        // The stack size tells whether the screen had already left the stack when it was called:
        // Remove reports the size without it, Clear the full size.
        g_removals.push_back(std::string(GetObject().Name()) + " of " + std::to_string(ScreenManager::Instance().Screens().size()));
    }
    void SetEnabled(bool enabled) override {
        ScreenBase::SetEnabled(enabled);
        g_inputChanges.push_back(std::string(GetObject().Name()) + (enabled ? " on" : " off"));
    }
    // Filled from the template before OnCreate runs, which is why the created entry can already
    // carry the identifier.
    std::string _id;

protected:
    void OnCreate() override { g_calls.push_back(_id + ".created"); }
};

class ScreenManagerTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes running side by side from sharing or
    // deleting each other's templates.
    ScreenManagerTest() : root(std::filesystem::temp_directory_path() / ("tumbleroo-screens-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root / "Screens");
        // The flag is whether the screen hides what lies below: A, B and Menu do, C and Game let
        // it show through.
        for (const auto& [id, blocks] : {std::pair{"A", true}, {"B", true}, {"C", false}, {"Menu", true}, {"Game", false}})
            std::ofstream(root / "Screens" / (std::string(id) + ".json"))
                << R"({"name": ")" << id << R"(", "components": [{"type": "CanvasGroup"}, {"type": "TestScreen", "fields": {"_id": ")" << id
                << R"(", "_blocksVisibility": )" << (blocks ? "true" : "false") << "}}]}";
        engine::EngineConfig config;
        config.assetRoot = root.string();
        engine = std::make_unique<engine::Engine>(config);
        engine::RegisterUiComponents(engine->Components());
        engine->Components()
            .Register<TestScreen>("TestScreen")
            .Field("_id", &TestScreen::_id)
            .Field("_blocksVisibility", &TestScreen::_blocksVisibility);
        g_calls.clear();
        g_removals.clear();
        g_inputChanges.clear();
    }
    ~ScreenManagerTest() override {
        // The manager outlives this fixture, so its screens must be removed while the engine that
        // holds their objects still exists; the templates go last.
        screens.Clear();
        engine.reset();
        std::filesystem::remove_all(root);
    }

    // (id, active, interactable) bottom first.
    std::vector<std::string> Describe() const {
        // Gives entries such as "A shown input". The CanvasGroup is used without a check, so every
        // screen template must contain one.
        std::vector<std::string> out;
        for (ScreenBase* s : screens.Screens())
            out.push_back(s->ScreenId() + (s->GetObject().ActiveSelf() ? " shown" : " hidden") +
                          (s->GetComponent<engine::CanvasGroup>()->Interactable() ? " input" : ""));
        return out;
    }

    std::filesystem::path root;
    std::unique_ptr<engine::Engine> engine;
    engine::MemoryLogSink log;
    ScreenManager& screens = ScreenManager::Instance();
};

// Game does not block, so Menu stays visible without input. In the second stack C lets B show,
// while B hides A, so blocking counts from any level and not just from the top.
TEST_F(ScreenManagerTest, VisibilityAndInputFollowTheStack) {
    screens.Push("Menu");
    screens.Push("Game");
    EXPECT_EQ(Describe(), (std::vector<std::string>{"Menu shown", "Game shown input"}));

    screens.Clear();
    screens.Push("A");
    screens.Push("B");
    screens.Push("C");
    EXPECT_EQ(Describe(), (std::vector<std::string>{"A hidden", "B shown", "C shown input"}));
}

TEST_F(ScreenManagerTest, RemoveTakesEveryScreenWithTheIdentifierTopFirstRecomputingAfterEach) {
    screens.Push("A");
    screens.Push("C");
    screens.Push("A");
    // Both screens have the identifier A, so their objects are renamed to tell the two removals
    // apart.
    screens.Screens()[0]->GetObject().SetName("A1");
    screens.Screens()[2]->GetObject().SetName("A2");
    g_calls.clear();
    g_inputChanges.clear();
    screens.Remove("A");
    EXPECT_EQ(Describe(), std::vector<std::string>{"C shown input"});
    EXPECT_EQ(g_removals, (std::vector<std::string>{"A2 of 2", "A1 of 1"}));
    // Each removal recomputes the rest from the bottom up. Without A2 the stack is A1, C, giving
    // A1 off and C on; without A1 only C is left, giving C on once more.
    EXPECT_EQ(g_inputChanges, (std::vector<std::string>{"A1 off", "C on", "C on"}));
    screens.Remove("Nowhere");
    EXPECT_EQ(Describe(), std::vector<std::string>{"C shown input"});
}

TEST_F(ScreenManagerTest, PopTakesTheTopAndReplaceTopLoadsBeforePopping) {
    EXPECT_EQ(screens.CurrentScreen(), nullptr);
    screens.Pop();
    EXPECT_TRUE(g_calls.empty()) << "popping an empty stack does nothing";

    screens.Push("A");
    screens.Push("B");
    g_calls.clear();
    screens.ReplaceTop("C");
    // C is created before B is removed, so loading comes first, but C is added only once B is
    // gone.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C.created", "B.removed", "C.added"}));
    EXPECT_EQ(Describe(), (std::vector<std::string>{"A shown", "C shown input"})) << "C lets A show through";
    screens.Pop();
    EXPECT_EQ(Describe(), std::vector<std::string>{"A shown input"});
    // The load fails, yet A, the last screen, is still popped and the stack ends up empty.
    screens.ReplaceTop("Nowhere");
    EXPECT_EQ(screens.CurrentScreen(), nullptr) << "the pop still happens";
}

TEST_F(ScreenManagerTest, ClearRemovesBottomFirstWhileTheStackStillHoldsThem) {
    screens.Push("A");
    screens.Push("B");
    screens.Push("C");
    screens.Clear();
    // Each callback sees all three screens, so the stack is emptied only after the last one has
    // been told.
    EXPECT_EQ(g_removals, (std::vector<std::string>{"A of 3", "B of 3", "C of 3"}));
    EXPECT_EQ(screens.CurrentScreen(), nullptr);
    // Objects are looked up after a frame, so the test does not require them to vanish inside
    // Clear.
    engine->RunFrame(0.01f);
    EXPECT_EQ(engine->FindObject("B"), nullptr);
}

TEST_F(ScreenManagerTest, HideAndShowTheWholeUIThroughTheRootsCanvasGroup) {
    // The manager is shared between tests, so the root is cleared explicitly; both calls must then
    // log and do nothing more.
    screens.SetRoot(nullptr);
    ScreenManager::HideUI();
    ScreenManager::ShowUI();
    EXPECT_EQ(log.Count("No root currently set for ui, cannot hide"), 1);
    EXPECT_EQ(log.Count("No root currently set for ui, cannot show"), 1);

    engine::Object& uiRoot = engine->CreateObject("UI");
    screens.SetRoot(&uiRoot);
    screens.Push("A");
    ScreenManager::HideUI();
    ASSERT_NE(uiRoot.GetComponent<engine::CanvasGroup>(), nullptr) << "added when missing";
    // Hiding works through the alpha of the root alone, so showing again has no screen states to
    // restore.
    EXPECT_EQ(uiRoot.GetComponent<engine::CanvasGroup>()->Alpha(), 0.0f);
    EXPECT_EQ(Describe(), std::vector<std::string>{"A shown input"}) << "input and the stack stay";
    ScreenManager::ShowUI();
    EXPECT_EQ(uiRoot.GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f);
}

TEST_F(ScreenManagerTest, ReplaceAllLoadsBeforeClearingAndAddsAfter) {
    screens.Push("Game");
    g_calls.clear();
    screens.ReplaceAll("C");
    // As with ReplaceTop, the new screen is loaded first, but here the whole stack is cleared
    // before it is added.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C.created", "Game.removed", "C.added"}));
    EXPECT_EQ(screens.CurrentScreen()->ScreenId(), "C");
    engine->RunFrame(0.01f);
    EXPECT_EQ(engine->FindObject("Game"), nullptr) << "the old screen's object is destroyed";
}

TEST_F(ScreenManagerTest, MissingTemplateLogsAndLeavesTheStack) {
    screens.Push("A");
    screens.Push("Nowhere");
    EXPECT_EQ(log.Count("[ScreenManager || LoadScreen] Failed to load: Screens/Nowhere"), 1);
    // A failed Push must not recompute A as covered: it keeps both its visibility and its input.
    EXPECT_EQ(Describe(), std::vector<std::string>{"A shown input"});
    screens.ReplaceAll("Nowhere");
    EXPECT_EQ(screens.CurrentScreen(), nullptr) << "the clear still happens";
}

TEST_F(ScreenManagerTest, SetRootMovesScreensUnderIt) {
    screens.Push("A");
    screens.Push("C");
    engine::Object& uiRoot = engine->CreateObject("UI");
    // Screens pushed before there was a root are moved under it in stack order, and later ones are
    // created there directly.
    screens.SetRoot(&uiRoot);
    ASSERT_EQ(uiRoot.Children().size(), 2u);
    EXPECT_EQ(uiRoot.Children()[0]->Name(), "A");
    EXPECT_EQ(uiRoot.Children()[1]->Name(), "C");
    screens.Push("B");
    EXPECT_EQ(screens.CurrentScreen()->GetObject().Parent(), &uiRoot);
}

}  // namespace
