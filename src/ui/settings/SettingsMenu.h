#pragma once
// The expandable settings panel: a gear that unfolds the audio, haptics, privacy/terms and
// leaderboard buttons. It keeps the player's preferences and the running audio and haptic
// services in step, and shows each toggle's on or off picture. Its public methods are the
// buttons' click calls in the template.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <functional>
#include <string>

class PreferencesDataStore;

namespace engine {
class Animator;
class ComponentRegistry;
class Image;
class Object;
}  // namespace engine

namespace Vantorel {

class SettingsMenu final : public engine::Component {
public:
    // Opens the platform's leaderboards. The leaderboard service sits in a library above
    // this one, so the app supplies the call; without one the button does nothing.
    using LeaderboardOpener = std::function<void()>;

    static void Register(engine::ComponentRegistry& registry);
    // Returns the previous opener (tests replace it).
    static LeaderboardOpener SetLeaderboardOpener(LeaderboardOpener opener);

    bool IsExpanding() const { return _settingsExpanded; }

    void ChangeSettingsState();
    void ToggleState();
    void QuickClose();
    void ShowMainMenuButtons();
    void ShowGameUIButtons();
    void ToggleAudio();
    void ToggleHapticFeedbackSetting();
    void OnShowTermsOfService();
    void OnShowLeaderboard();

    // Configuration (template data).
    engine::Handle<engine::Animator> _animator;
    engine::Handle<engine::Object> _termsOfServiceBtn;
    engine::Handle<engine::Object> _audioBtn;
    engine::Handle<engine::Object> _leaderBoardBtn;
    engine::Handle<engine::Object> _hapticButton;
    engine::Handle<engine::Image> _hapticFeedbackSettingImg;
    std::string _hapticFeedbackOnSprite;
    std::string _hapticFeedbackOffSprite;
    engine::Handle<engine::Image> _audioButtonImage;
    std::string _audioOnSprite;
    std::string _audioOffSprite;

protected:
    void OnFirstTick() override;

private:
    void RefreshHapticsState();
    void RefreshAudioButton();
    void PlayPanelState(const char* state, float speed);

    bool _settingsExpanded = false;
    PreferencesDataStore* _settingsDS = nullptr;
};

}  // namespace Vantorel
