// The settings panel: its toggles save the player and switch the running services, and the
// gear and quick close drive its animator.
#include "support/TemporaryFolder.h"
#include "audio/haptics/HapticFeedbackService.h"
#include "audio/service/AudioService.h"
#include "data/Player.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/system/MemoryPreferenceStore.h"
#include "engine/system/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "platform/bridge/BridgeObject.h"
#include "ui/settings/SettingsComponents.h"
#include "ui/settings/SettingsMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using Vantorel::AudioService;
using Vantorel::HapticFeedbackService;
using Vantorel::SettingsMenu;

// The preference key that holds the player's settings as JSON. In it, hf follows the haptics
// toggle and ae the audio toggle.
constexpr const char* kKey = "__PreferencesDS__";

// Runs a settings panel against an in-memory preference store, a headless audio device and
// recorded platform calls. A test seeds the store and registers services first, then makes the
// menu and runs one frame, in which the panel takes over their state.
class SettingsMenuTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    SettingsMenuTest() {
        WriteController();
        // The store is installed before anything reads preferences, and a player left by an
        // earlier test is dropped so that its settings do not carry over. The recorded calls are
        // cleared so that Vibrations counts from zero.
        engine::InstallPreferenceStore(&store);
        Vantorel::Player::DestroyCurrentPlayer();
        platform::ClearRecordedBridgeCalls();
        engine::EngineConfig config;
        config.assetRoot = _assets.Path().string();
        engine = std::make_unique<engine::Engine>(config);
        engine->SetAudio(&device);
        engine::RegisterUiComponents(engine->Components());
        engine::Animator::Register(engine->Components());
        Vantorel::RegisterSettingsComponents(engine->Components());
    }
    ~SettingsMenuTest() override {
        // The opener is static and may capture locals of the finished test by reference, so it is
        // cleared first. The store is a member of this fixture and has to be uninstalled before it
        // is destroyed; the engine and player go while it is still in place.
        SettingsMenu::SetLeaderboardOpener({});
        engine.reset();
        Vantorel::Player::DestroyCurrentPlayer();
        engine::InstallPreferenceStore(nullptr);
    }

    // The registry takes ownership; the raw pointers are kept only for the tests to look through.
    // Without haptics that pointer stays null.
    void RegisterServices(bool withHaptics = true) {
        auto* registry = Vantorel::ServiceManager::GetInstance(true);
        audio = registry->AddService(std::make_unique<AudioService>("Audio"));
        if (withHaptics) haptics = registry->AddService(std::make_unique<HapticFeedbackService>());
        events = registry->AddService(std::make_unique<GameEventService>());
    }

    // Makes an object with a picture but no Button component, because the tests call the menu's
    // handlers directly instead of clicking.
    engine::Object& MakeButton(const std::string& name, engine::Object& parent) {
        engine::Object& button = engine->CreateObject(name, &parent);
        button.AddComponent<engine::RectTransform>();
        button.AddComponent<engine::Image>();
        return button;
    }

    // The panel as its template builds it; its first tick runs in the next frame.
    SettingsMenu& MakeMenu() {
        engine::Object& root = engine->CreateObject("SettingsMenu");
        root.AddComponent<engine::RectTransform>();
        auto& animator = root.AddComponent<engine::Animator>();
        animator.SetController("anim/Settings.controller.json");
        SettingsMenu& menu = root.AddComponent<SettingsMenu>();
        // References and sprites are all set before a frame runs, since the first tick already
        // chooses the pictures. The two pictures belong to the audio and haptics button objects
        // themselves.
        menu._animator = &animator;
        menu._audioBtn = &MakeButton("Audio", root);
        menu._hapticButton = &MakeButton("Haptic", root);
        menu._termsOfServiceBtn = &MakeButton("Terms", root);
        menu._leaderBoardBtn = &MakeButton("Leaderboard", root);
        menu._audioButtonImage = menu._audioBtn->GetComponent<engine::Image>();
        menu._hapticFeedbackSettingImg = menu._hapticButton->GetComponent<engine::Image>();
        menu._audioOnSprite = "AudioOn.png";
        menu._audioOffSprite = "AudioOff.png";
        menu._hapticFeedbackOnSprite = "HapticsOn.png";
        menu._hapticFeedbackOffSprite = "HapticsOff.png";
        return menu;
    }

    static std::string AudioPicture(const SettingsMenu& menu) { return menu._audioButtonImage->Sprite(); }
    static std::string HapticsPicture(const SettingsMenu& menu) { return menu._hapticFeedbackSettingImg->Sprite(); }
    static std::string Playing(const SettingsMenu& menu) { return std::string(menu._animator->CurrentStateName(0)); }
    // Counts the requests that got through to the platform bridge, so one dropped by a disabled
    // service leaves the number unchanged.
    static int Vibrations() {
        int count = 0;
        for (const auto& call : platform::RecordedBridgeCalls())
            if (call.className == "HapticFeedbackService" && call.method == "giveFeedback") ++count;
        return count;
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine->RunFrame(kFrame);
    }

    engine::MemoryPreferenceStore store;
    engine::MemoryLogSink log;
    engine::AudioDevice device{engine::AudioDeviceConfig{.headless = true}};
    std::unique_ptr<engine::Engine> engine;
    AudioService* audio = nullptr;
    HapticFeedbackService* haptics = nullptr;
    GameEventService* events = nullptr;

private:
    // Writes one clip of 0.1 s for each direction, without events: the tests look only at which
    // state plays and how fast. The files must exist before MakeMenu sets the controller.
    void WriteController() {
        const std::filesystem::path anim = _assets / "anim";
        std::filesystem::create_directories(anim);
        for (const char* state : {"ExpandSettings", "ShrinkSettings"})
            std::ofstream(anim / (std::string(state) + ".json")) << R"({"length": 0.1})";
        std::ofstream(anim / "Settings.controller.json")
            << R"({"layers": [{"name": "Base", "states": {"ExpandSettings": {"clip": "anim/ExpandSettings.json"},)"
            << R"( "ShrinkSettings": {"clip": "anim/ShrinkSettings.json"}}}]})";
    }

    test::TemporaryFolder _assets;
};

TEST_F(SettingsMenuTest, FirstTickShowsThePreferencesAndAppliesHaptics) {
    store.SetString(kKey, R"({"hf":false,"ae":true})");
    RegisterServices();
    SettingsMenu& menu = MakeMenu();
    // Making the menu changes nothing yet; the saved hf value of false reaches the service only
    // with the first tick.
    EXPECT_TRUE(haptics->IsEnabled());
    RunFrames(1);
    EXPECT_FALSE(menu.IsExpanding());
    EXPECT_FALSE(haptics->IsEnabled());
    EXPECT_EQ(HapticsPicture(menu), "HapticsOff.png");
    EXPECT_EQ(AudioPicture(menu), "AudioOn.png");
}

TEST_F(SettingsMenuTest, AudioButtonFollowsTheServiceNotThePreference) {
    RegisterServices();
    // Nothing is stored, so the audio preference has its default of on. Only the service says off,
    // and the picture has to agree with the service.
    audio->EnableSound(false);
    SettingsMenu& menu = MakeMenu();
    RunFrames(1);
    EXPECT_EQ(AudioPicture(menu), "AudioOff.png");
}

TEST_F(SettingsMenuTest, TurningAudioOffMutesBothSavesAndTurningItOnUnmutesBoth) {
    RegisterServices();
    SettingsMenu& menu = MakeMenu();
    RunFrames(1);

    menu.ToggleAudio();
    // Both flags are written on each save. With nothing stored before, hf shows its default of
    // true and only ae has changed.
    EXPECT_EQ(store.GetString(kKey), R"({"hf":true,"ae":false})");
    EXPECT_FALSE(audio->IsMusicEnabled());
    EXPECT_FALSE(audio->IsSoundEnabled());
    EXPECT_EQ(AudioPicture(menu), "AudioOff.png");

    menu.ToggleAudio();
    EXPECT_EQ(store.GetString(kKey), R"({"hf":true,"ae":true})");
    // One toggle controls music and sound together, so both must come back, not just the one the
    // picture follows.
    EXPECT_TRUE(audio->IsMusicEnabled());
    EXPECT_TRUE(audio->IsSoundEnabled());
    EXPECT_EQ(AudioPicture(menu), "AudioOn.png");
}

TEST_F(SettingsMenuTest, TurningHapticsOffDropsEveryRequestAndSaves) {
    RegisterServices();
    SettingsMenu& menu = MakeMenu();
    RunFrames(1);
    haptics->FireEvent(HapticFeedbackService::FeedbackType::eImpactLight, 0, 0);
    // A first request must get through, or the unchanged count after the toggle would prove
    // nothing.
    ASSERT_EQ(Vibrations(), 1);

    menu.ToggleHapticFeedbackSetting();
    EXPECT_EQ(store.GetString(kKey), R"({"hf":false,"ae":true})");
    EXPECT_FALSE(haptics->IsEnabled());
    EXPECT_EQ(HapticsPicture(menu), "HapticsOff.png");
    // This request is dropped, so the count stays at 1 from the first one.
    haptics->FireEvent(HapticFeedbackService::FeedbackType::eImpactHeavy, 0, 0);
    EXPECT_EQ(Vibrations(), 1);

    menu.ToggleHapticFeedbackSetting();
    EXPECT_TRUE(haptics->IsEnabled());
    EXPECT_EQ(HapticsPicture(menu), "HapticsOn.png");
}

TEST_F(SettingsMenuTest, WithoutAHapticServiceThePictureStillFollows) {
    RegisterServices(false);
    SettingsMenu& menu = MakeMenu();
    RunFrames(1);
    // With no service to switch, the toggle still has to flip the saved flag and the picture.
    menu.ToggleHapticFeedbackSetting();
    EXPECT_EQ(store.GetString(kKey), R"({"hf":false,"ae":true})");
    EXPECT_EQ(HapticsPicture(menu), "HapticsOff.png");
}

TEST_F(SettingsMenuTest, WithoutAHapticsPictureThePreferenceIsNotApplied) {
    store.SetString(kKey, R"({"hf":false,"ae":true})");
    RegisterServices();
    SettingsMenu& menu = MakeMenu();
    // Removed before the first tick, which then skips the haptics step altogether: the saved hf of
    // false is not passed on and the service stays enabled.
    menu._hapticFeedbackSettingImg = nullptr;
    RunFrames(1);
    EXPECT_TRUE(haptics->IsEnabled());
    // The toggle flips the saved preference, false to true, and not the state of the service,
    // which was true already and would otherwise have been saved as false.
    menu.ToggleHapticFeedbackSetting();
    EXPECT_EQ(store.GetString(kKey), R"({"hf":true,"ae":true})");
    EXPECT_TRUE(haptics->IsEnabled());
}

TEST_F(SettingsMenuTest, GearTwiceExpandsThenShrinks) {
    RegisterServices();
    SettingsMenu& menu = MakeMenu();
    RunFrames(1);

    // The gear has no direction of its own; each call reverses IsExpanding and plays the matching
    // state at normal speed.
    menu.ChangeSettingsState();
    EXPECT_TRUE(menu.IsExpanding());
    EXPECT_EQ(Playing(menu), "ExpandSettings");
    EXPECT_EQ(menu._animator->Speed(), 1.0f);

    menu.ChangeSettingsState();
    EXPECT_FALSE(menu.IsExpanding());
    EXPECT_EQ(Playing(menu), "ShrinkSettings");
    EXPECT_EQ(menu._animator->Speed(), 1.0f);
}

TEST_F(SettingsMenuTest, ExpandingShowsTheAudioHapticsAndTermsButtons) {
    RegisterServices();
    SettingsMenu& menu = MakeMenu();
    RunFrames(1);
    // All four are hidden first, so whatever is visible afterwards was shown by the expansion. The
    // leaderboard button is included to show that expanding leaves it alone.
    for (auto* button : {menu._audioBtn.Get(), menu._hapticButton.Get(), menu._termsOfServiceBtn.Get(),
                         menu._leaderBoardBtn.Get()})
        button->SetActive(false);

    menu.ChangeSettingsState();
    EXPECT_TRUE(menu._audioBtn->ActiveSelf());
    EXPECT_TRUE(menu._hapticButton->ActiveSelf());
    EXPECT_TRUE(menu._termsOfServiceBtn->ActiveSelf());
    EXPECT_FALSE(menu._leaderBoardBtn->ActiveSelf());

    // Folding leaves them as they are.
    menu._audioBtn->SetActive(false);
    // The audio button was hidden by hand while the panel was open; shrinking must not bring it
    // back.
    menu.ChangeSettingsState();
    EXPECT_FALSE(menu._audioBtn->ActiveSelf());
}

TEST_F(SettingsMenuTest, QuickCloseOnAFoldedPanelDoesNothing) {
    RegisterServices();
    SettingsMenu& menu = MakeMenu();
    RunFrames(1);
    menu.QuickClose();
    EXPECT_FALSE(menu.IsExpanding());
    // An empty name means that no state was ever played, so the call returned before touching the
    // animator, speed included.
    EXPECT_EQ(Playing(menu), "");
    EXPECT_EQ(menu._animator->Speed(), 1.0f);
}

TEST_F(SettingsMenuTest, QuickCloseShrinksAtDoubleSpeedAndTheGearExpandsAtNormalSpeed) {
    RegisterServices();
    SettingsMenu& menu = MakeMenu();
    RunFrames(1);
    menu.ChangeSettingsState();
    // Two frames are 1/30 s of a 0.1 s clip, so the quick close comes while the panel is still
    // unfolding.
    RunFrames(2);

    menu.QuickClose();
    EXPECT_FALSE(menu.IsExpanding());
    EXPECT_EQ(Playing(menu), "ShrinkSettings");
    // At double speed the 0.1 s clip folds the panel in 0.05 s.
    EXPECT_EQ(menu._animator->Speed(), 2.0f);

    // The panel already counts as folded here, although its clip is still running.
    menu.QuickClose();
    EXPECT_EQ(menu._animator->Speed(), 2.0f) << "a second quick close changes nothing";

    menu.ChangeSettingsState();
    EXPECT_TRUE(menu.IsExpanding());
    EXPECT_EQ(Playing(menu), "ExpandSettings");
    // The speed stays on the animator until it is set again, so the gear must put it back to 1 or
    // the panel would unfold at double speed too.
    EXPECT_EQ(menu._animator->Speed(), 1.0f);
}

TEST_F(SettingsMenuTest, TermsButtonRaisesTheConsentSettingsEvent) {
    RegisterServices();
    SettingsMenu& menu = MakeMenu();
    RunFrames(1);
    int raised = 0;
    bool empty = false;
    events->OnShowGdprSettings.Add([&](Vantorel::Patterns::Observer::CallbackData* data) {
        ++raised;
        // Compares the pointer, so the event has to pass the shared Empty object itself and not
        // merely some data without content.
        empty = data == Vantorel::Patterns::Observer::CallbackData::Empty;
    });
    menu.OnShowTermsOfService();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(empty);
}

TEST_F(SettingsMenuTest, LeaderboardButtonCallsTheOpenerWhenThereIsOne) {
    RegisterServices();
    SettingsMenu& menu = MakeMenu();
    RunFrames(1);
    menu.OnShowLeaderboard();  // no opener: nothing happens

    int opened = 0;
    // The setter returns the opener it replaces, so a false result confirms that none was
    // installed for the call above.
    EXPECT_FALSE(SettingsMenu::SetLeaderboardOpener([&] { ++opened; }));
    menu.OnShowLeaderboard();
    EXPECT_EQ(opened, 1);
}

TEST_F(SettingsMenuTest, WithoutServicesTheTogglesStillSaveThePlayer) {
    SettingsMenu& menu = MakeMenu();
    RunFrames(1);
    // With no audio service there is nothing to report sound as on, so the picture shows off
    // although the saved preference defaults to on.
    EXPECT_EQ(AudioPicture(menu), "AudioOff.png");
    menu.ToggleAudio();
    // The toggle starts from the preference and not from the picture: ae goes from its default of
    // true to false.
    EXPECT_EQ(store.GetString(kKey), R"({"hf":true,"ae":false})");
    // There is no event service to raise the event on, so this call has to pass quietly, and the
    // panel must still open after it.
    menu.OnShowTermsOfService();
    menu.ChangeSettingsState();
    EXPECT_TRUE(menu.IsExpanding());
}

}  // namespace
