/*
 * Runs a settings panel whose template calls the methods registered here by name. The first tick
 * fetches the preferences record and then refreshes both toggle pictures; a later toggle flips the
 * record first, then passes the new value to the running service and redraws the picture. Folding
 * is separate from this: one flag picks the animation to play and changes with it. A missing
 * record, service, picture or animator makes the step that needs it do nothing.
 */
#include "ui/settings/SettingsMenu.h"

#include "audio/haptics/HapticFeedbackService.h"
#include "audio/service/AudioService.h"
#include "data/PlayerImpl.h"
#include "data/PreferencesDataStore.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/ui/Image.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"

#include <utility>

namespace Vantorel {
namespace {

constexpr const char* kExpandState = "ExpandSettings";
constexpr const char* kShrinkState = "ShrinkSettings";

// Held in a function-local static, so it is constructed on first use, however early the app
// supplies its opener.
SettingsMenu::LeaderboardOpener& Opener() {
    static SettingsMenu::LeaderboardOpener opener;
    return opener;
}

void Activate(const engine::Handle<engine::Object>& button) {
    if (engine::Object* object = button.Get()) object->SetActive(true);
}

}  // namespace

void SettingsMenu::Register(engine::ComponentRegistry& registry) {
    registry.Register<SettingsMenu>("SettingsMenu")
        .Field("_animator", &SettingsMenu::_animator)
        .Field("_termsOfServiceBtn", &SettingsMenu::_termsOfServiceBtn)
        .Field("_audioBtn", &SettingsMenu::_audioBtn)
        .Field("_leaderBoardBtn", &SettingsMenu::_leaderBoardBtn)
        .Field("_hapticButton", &SettingsMenu::_hapticButton)
        .Field("_hapticFeedbackSettingImg", &SettingsMenu::_hapticFeedbackSettingImg)
        .Field("_hapticFeedbackOnSprite", &SettingsMenu::_hapticFeedbackOnSprite)
        .Field("_hapticFeedbackOffSprite", &SettingsMenu::_hapticFeedbackOffSprite)
        .Field("_audioButtonImage", &SettingsMenu::_audioButtonImage)
        .Field("_audioOnSprite", &SettingsMenu::_audioOnSprite)
        .Field("_audioOffSprite", &SettingsMenu::_audioOffSprite)
        .Method("ChangeSettingsState", &SettingsMenu::ChangeSettingsState)
        .Method("ToggleState", &SettingsMenu::ToggleState)
        .Method("QuickClose", &SettingsMenu::QuickClose)
        .Method("ShowMainMenuButtons", &SettingsMenu::ShowMainMenuButtons)
        .Method("ShowGameUIButtons", &SettingsMenu::ShowGameUIButtons)
        .Method("ToggleAudio", &SettingsMenu::ToggleAudio)
        .Method("ToggleHapticFeedbackSetting", &SettingsMenu::ToggleHapticFeedbackSetting)
        .Method("OnShowTermsOfService", &SettingsMenu::OnShowTermsOfService)
        .Method("OnShowLeaderboard", &SettingsMenu::OnShowLeaderboard);
}

SettingsMenu::LeaderboardOpener SettingsMenu::SetLeaderboardOpener(LeaderboardOpener opener) {
    // Passing an empty function switches the leaderboard button off again.
    return std::exchange(Opener(), std::move(opener));
}

void SettingsMenu::OnFirstTick() {
    PlayerImpl* player = PlayerImpl::CurrentPlayer();
    // Must be set before the refreshes below, as the haptics one reads it.
    _settingsDS = player ? player->Get<PreferencesDataStore>() : nullptr;
    if (!_settingsDS) engine::LogWarning("[SettingsMenu | OnFirstTick] No preferences record; the toggles do nothing");
    if (!_animator) engine::LogWarning("[SettingsMenu | OnFirstTick] '{}' has no animator; the panel does not move", GetObject().Name());
    RefreshHapticsState();
    RefreshAudioButton();
}

void SettingsMenu::RefreshHapticsState() {
    // Without the picture the preference is not applied either, as the panel it belongs to is absent.
    engine::Image* image = _hapticFeedbackSettingImg.Get();
    if (!image || !_settingsDS) return;
    const bool enabled = _settingsDS->HapticFeedbackEnabled();
    if (auto* haptics = GetService<HapticFeedbackService>()) haptics->SetEnabled(enabled);
    image->SetSprite(enabled ? _hapticFeedbackOnSprite : _hapticFeedbackOffSprite);
}

void SettingsMenu::RefreshAudioButton() {
    engine::Image* image = _audioButtonImage.Get();
    if (!image) return;
    const auto* audio = GetService<AudioService>();
    // The picture follows the running service, not the stored preference, and shows off when there
    // is no service.
    image->SetSprite(audio && audio->IsSoundEnabled() ? _audioOnSprite : _audioOffSprite);
}

void SettingsMenu::ToggleAudio() {
    if (!_settingsDS) return;
    _settingsDS->ToggleAudio();
    if (auto* audio = GetService<AudioService>()) {
        // One preference drives both music and sound. It is read back after the flip, and the
        // service is updated before the refresh, which asks the service for its state.
        audio->EnableMusic(_settingsDS->AudioEnabled());
        audio->EnableSound(_settingsDS->AudioEnabled());
    }
    RefreshAudioButton();
}

void SettingsMenu::ToggleHapticFeedbackSetting() {
    if (!_settingsDS) return;
    _settingsDS->ToggleHapticFeedback();
    RefreshHapticsState();
}

void SettingsMenu::PlayPanelState(const char* state, float speed) {
    engine::Animator* animator = _animator.Get();
    if (!animator) return;
    // Set on each play because the two callers differ: after a QuickClose at 2, the next
    // ToggleState has to return to 1.
    animator->SetSpeed(speed);
    animator->Play(state, engine::Animator::kAllLayers, 0);
}

void SettingsMenu::ToggleState() {
    // The state is picked from the flag before it flips. The flag flips even without an animator,
    // so IsExpanding follows the calls made, not the progress of the animation.
    PlayPanelState(_settingsExpanded ? kShrinkState : kExpandState, 1);
    _settingsExpanded = !_settingsExpanded;
}

void SettingsMenu::ChangeSettingsState() {
    ToggleState();
    // The flag already holds the new value here, so the buttons are activated on opening only;
    // closing leaves them active.
    if (_settingsExpanded) ShowMainMenuButtons();
}

void SettingsMenu::QuickClose() {
    // A panel already closed must not play its shrink animation again.
    if (!_settingsExpanded) return;
    PlayPanelState(kShrinkState, 2);
    _settingsExpanded = false;
}

void SettingsMenu::ShowMainMenuButtons() {
    Activate(_audioBtn);
    Activate(_hapticButton);
    Activate(_termsOfServiceBtn);
}

// The same three buttons as in the main menu; neither method touches _leaderBoardBtn.
void SettingsMenu::ShowGameUIButtons() { ShowMainMenuButtons(); }

void SettingsMenu::OnShowTermsOfService() {
    if (auto* events = GetService<GameEventService>()) events->OnShowGdprSettings.Call(Patterns::Observer::CallbackData::Empty);
}

void SettingsMenu::OnShowLeaderboard() {
    // Calling an empty std::function throws, hence the test first.
    if (Opener()) Opener()();
}

}  // namespace Vantorel
