// The shipped settings panel template: every reference resolves, the buttons call the panel,
// and the animator's two states fold and unfold the button column.
#include "audio/service/AudioService.h"
#include "data/Player.h"
#include "engine/anim/Animator.h"
#include "engine/core/AssetRoot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/system/MemoryPreferenceStore.h"
#include "engine/system/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "foundation/services/ServiceManager.h"
#include "ui/settings/SettingsComponents.h"
#include "ui/settings/SettingsMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using Vantorel::SettingsMenu;

// Each test gets a fresh engine with the settings template instantiated and one frame already run.
// Tests look up objects by path below the menu, click them through their Button component and step
// frames until the animation reaches the state they wait for. The log sink is a member, so it
// exists before the constructor body loads the template, and tests can check what was logged on
// the way.
class SettingsTemplateTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    SettingsTemplateTest() {
        // Members are constructed before this body runs, so the store's address is already valid.
        // It is installed before the player and engine are touched, so preferences written through
        // the installed store land in memory, where a test can read them back.
        engine::InstallPreferenceStore(&store);
        // The current player is reached through a static call and can outlive a test, so one left
        // by an earlier test is dropped before the engine starts.
        Vantorel::Player::DestroyCurrentPlayer();
        engine::EngineConfig config;
        config.assetRoot = engine::DefaultAssetRoot();
        engine = std::make_unique<engine::Engine>(config);
        // The component types are registered ahead of Instantiate, which has to create them from
        // the template.
        engine::RegisterUiComponents(engine->Components());
        engine::Animator::Register(engine->Components());
        Vantorel::RegisterSettingsComponents(engine->Components());
        engine::Object* root = engine->Templates().Instantiate("templates/ui/SettingsMenu");
        // A failed instantiation leaves menu null instead of crashing the constructor. Tests
        // therefore assert menu first, because Find dereferences it.
        menu = root ? root->GetComponent<SettingsMenu>() : nullptr;
        engine->RunFrame(kFrame);
    }
    // The engine goes first, while the store is still installed. The store is uninstalled last in
    // this body, before the member itself is destroyed, so no pointer to a dead store stays
    // behind.
    ~SettingsTemplateTest() override {
        engine.reset();
        Vantorel::Player::DestroyCurrentPlayer();
        engine::InstallPreferenceStore(nullptr);
    }

    // The path is relative to the menu's own object, for example "Panel/AudioButton/Caption". Menu
    // must not be null.
    engine::Object* Find(const std::string& path) const { return menu->GetObject().FindChild(path); }
    // Calls the button directly, so no pointer position or hit test is involved. A failed ASSERT
    // returns from this helper only: the failure is recorded, but the calling test carries on.
    void Click(const std::string& path) {
        engine::Object* object = Find(path);
        ASSERT_NE(object, nullptr) << path;
        engine::Button* button = object->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Click();
    }
    // Runs at most 120 frames, two seconds at kFrame. The condition is tested before each frame,
    // so one that already holds costs no frame, and the last call reports the state after the
    // final frame.
    bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 120 && !done(); ++i) engine->RunFrame(kFrame);
        return done();
    }
    // Counts every entry whose level is not Info, so a warning fails a test just as an error does.
    int Problems() const {
        int count = 0;
        for (const auto& entry : log.Entries())
            if (entry.level != engine::LogLevel::Info) ++count;
        return count;
    }

    engine::MemoryPreferenceStore store;
    engine::MemoryLogSink log;
    std::unique_ptr<engine::Engine> engine;
    SettingsMenu* menu = nullptr;
};

TEST_F(SettingsTemplateTest, EveryFieldIsSetAndEveryPictureShips) {
    ASSERT_NE(menu, nullptr);
    // Covers the constructor's work too: anything above plain information logged while the
    // template loaded shows up here.
    EXPECT_EQ(Problems(), 0);
    EXPECT_NE(menu->_animator.Get(), nullptr);
    EXPECT_NE(menu->_audioBtn.Get(), nullptr);
    EXPECT_NE(menu->_hapticButton.Get(), nullptr);
    EXPECT_NE(menu->_termsOfServiceBtn.Get(), nullptr);
    EXPECT_NE(menu->_leaderBoardBtn.Get(), nullptr);
    EXPECT_NE(menu->_audioButtonImage.Get(), nullptr);
    EXPECT_NE(menu->_hapticFeedbackSettingImg.Get(), nullptr);
    const std::filesystem::path root(engine::DefaultAssetRoot());
    // The sprite names are file paths relative to the asset root. An empty name would resolve to
    // the root directory, which is not a regular file, so an unset field fails as well.
    for (const std::string* sprite : {&menu->_audioOnSprite, &menu->_audioOffSprite, &menu->_hapticFeedbackOnSprite,
                                      &menu->_hapticFeedbackOffSprite})
        EXPECT_TRUE(std::filesystem::is_regular_file(root / *sprite)) << *sprite;
    // One picture used for both states would pass the file check, yet the button would never
    // appear to change.
    EXPECT_NE(menu->_audioOnSprite, menu->_audioOffSprite);
    EXPECT_NE(menu->_hapticFeedbackOnSprite, menu->_hapticFeedbackOffSprite);
}

TEST_F(SettingsTemplateTest, ButtonsAreLabelled) {
    ASSERT_NE(menu, nullptr);
    const std::pair<const char*, const char*> labels[] = {{"Panel/AudioButton/Caption", "Sound"},
                                                          {"Panel/HapticButton/Caption", "Vibration"},
                                                          {"Panel/TermsButton/Label", "Privacy & Terms"},
                                                          {"Panel/LeaderboardButton/Label", "Leaderboard"}};
    for (const auto& [path, text] : labels) {
        engine::Object* object = Find(path);
        ASSERT_NE(object, nullptr) << path;
        // Asserted before the text is read, since the next line dereferences the component.
        ASSERT_NE(object->GetComponent<engine::Text>(), nullptr) << path;
        EXPECT_EQ(object->GetComponent<engine::Text>()->GetText(), text) << path;
    }
    // The gear speaks for itself; its icon must exist and let clicks through to the button.
    engine::Object* icon = Find("GearButton/Icon");
    ASSERT_NE(icon, nullptr);
    const auto* image = icon->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(engine::DefaultAssetRoot()) / image->Sprite()));
    EXPECT_FALSE(image->RaycastTarget());
}

TEST_F(SettingsTemplateTest, GearUnfoldsAndFoldsTheColumn) {
    ASSERT_NE(menu, nullptr);
    engine::Object* panel = Find("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf()) << "folded at start";

    Click("GearButton");
    // The flag flips within the click itself, with no frame in between; the panel follows over
    // later frames.
    EXPECT_TRUE(menu->IsExpanding());
    // Waits for the animator to stop as well, so the second click starts from the settled unfolded
    // state and not from the middle of the movement.
    EXPECT_TRUE(RunUntil([&] { return panel->ActiveSelf() && !menu->_animator->IsPlaying(); }));

    Click("GearButton");
    EXPECT_FALSE(menu->IsExpanding());
    EXPECT_TRUE(RunUntil([&] { return !panel->ActiveSelf(); }));
    EXPECT_EQ(Problems(), 0);
}

TEST_F(SettingsTemplateTest, AudioAndHapticButtonsToggleTheirPictures) {
    ASSERT_NE(menu, nullptr);
    Click("GearButton");
    // The column's buttons answer once the unfolding has shown them.
    ASSERT_TRUE(RunUntil([&] { return Find("Panel")->ActiveInHierarchy(); }));
    // Kept as a string of its own, so the old name is still there to compare after the click
    // changes the image.
    const std::string hapticsBefore = menu->_hapticFeedbackSettingImg->Sprite();
    Click("Panel/HapticButton");
    EXPECT_NE(menu->_hapticFeedbackSettingImg->Sprite(), hapticsBefore);
    // Both settings share one key as a JSON string. The comparison is exact, so field order
    // matters too. The haptic click has left hf false while ae is still true.
    EXPECT_EQ(store.GetString("__PreferencesDS__"), R"({"hf":false,"ae":true})");
    Click("Panel/AudioButton");
    // The audio click changes ae alone; hf keeps the false from the click before, so saving one
    // setting does not reset the other.
    EXPECT_EQ(store.GetString("__PreferencesDS__"), R"({"hf":false,"ae":false})");
    EXPECT_EQ(Problems(), 0);
}

}  // namespace
