#pragma once
// The screen before each level: the level number and the high score, and the level starts
// on the player's first accepted input (a touch, a drag or the start button, as configured).
// Starting may first show an interstitial when the ad pacing allows one.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "foundation/observer/AdCallbackData.h"
#include "ui/screenstack/ScreenBase.h"

#include <cstdint>
#include <string>

namespace engine {
class Animator;
class ComponentRegistry;
class Object;
class Text;
}  // namespace engine
class ButtonPressedState;

class MenuScreen final : public Vantorel::ScreenBase {
public:
    // "Mouse" is the primary pointer: the first touch on a phone, the left button elsewhere.
    enum class InputType : std::int32_t { eNone = 0, eMouse = 1, eMouseDown = 2, eMouseUp = 3, eMouseDelta = 4 };

    static inline const std::string ID = "MenuScreen";

    static void Register(engine::ComponentRegistry& registry);

    std::string ScreenId() const override { return ID; }
    void OnAddedToStage() override;
    void OnRemovedFromStage() override;

    // Animation events and buttons.
    void MenuScreenPresented();
    void MenuScreenDismissed();
    void PresentGameScreen();
    void TryDismiss();
    void ShowGdprSettings();

    // The ad service's completion callback for the interstitial shown on leaving.
    void OnInterstitailAdComplete(Vantorel::AdCallbackData* data);

    float MoveOnLockTime() const { return _moveOnLockTime; }

    // --- configuration (template data), with the defaults of a new screen
    engine::Handle<engine::Text> _levelLabel;
    engine::Handle<ButtonPressedState> _startLevelButton;
    std::string _menuOutAnimationName;
    InputType _inputToStartGame = InputType::eNone;
    float _requiredMouseDeltaToStartGame = 0;
    bool _showGameScreenOnDismissed = false;
    engine::Handle<engine::Object> _toggleAudioButton;
    bool _toggleAudioButtonEnabled = false;
    float _minPresentationTimeBeforeMovingOn = 0.25f;
    engine::Handle<engine::Object> _highscoreRootObj;
    engine::Handle<engine::Text> _highscoreLabel;
    bool _canShowAdOnDismiss = false;

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    void CheckShouldStartGame();
    bool OnInterstitialMoment();
    void StartLevel();

    engine::Handle<engine::Animator> _animator;
    engine::Vec3 _mouseTouchPosition{};
    float _moveOnLockTime = 0;
    bool _waitingForAd = false;
};
