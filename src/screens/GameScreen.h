#pragma once
// The in-game display: running score, level numbers, progress bar, the steering-hint strip
// at the bottom (mirrors which half of the screen is held, fades away once the player is
// driving on later levels) and the three "perfect" badges. Fed by game events and the car's
// driving state; when the level is won, lost or replayed it plays its out animation and then
// moves the stack on to the win, lose or menu screen.
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/SubscriptionSet.h"
#include "foundation/observer/Callback.h"
#include "ui/screenstack/ScreenBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Animator;
class CanvasGroup;
class ComponentRegistry;
class Image;
class Object;
class Slider;
class Text;
}  // namespace engine
class FloatCallbackData;
class GameEventService;
class IntCallbackData;
class ProgressDataStore;

class GameScreen final : public Vantorel::ScreenBase {
public:
    using CallbackData = Vantorel::Patterns::Observer::CallbackData;

    enum class GameOutcome : std::int32_t { eUndefined = 0, eWon = 1, eLost = 2, eReplay = 3 };
    enum class PerfectState : std::int32_t { Default = 0, Stage1 = 1, Stage2 = 2, Stage3 = 3 };
    enum class TouchState : std::int32_t { None = 0, Left = 1, Right = 2 };

    static inline const std::string ID = "GameScreen";

    static void Register(engine::ComponentRegistry& registry);

    std::string ScreenId() const override { return ID; }
    void OnAddedToStage() override;
    void OnRemovedFromStage() override;

    // Animation events and the replay button.
    void GameScreenPresented();
    void GameScreenDismissed();
    void PresentNextScreen();
    void ReplayLevel();

    // Game-event handlers.
    void UpdateScoreLabel(IntCallbackData* data);
    void UpdateProgressBar(FloatCallbackData* data);
    void OnPerfectMultiplierUpdated(IntCallbackData* data);
    void OnGameWon(CallbackData* data);
    void OnGameLost(CallbackData* data);
    void OnInGameReplay(CallbackData* data);
    void OnPerfectReset(CallbackData* data);
    void OnPerfectStage1Triggered(CallbackData* data);
    void OnPerfectStage2Triggered(CallbackData* data);
    void OnPerfectStage3Triggered(CallbackData* data);

    GameOutcome GetGameOutcome() const { return _gameOutcome; }
    PerfectState GetPerfectState() const { return _perfectState; }
    TouchState GetTouchState() const { return _touchState; }
    bool AllowPerfectPulse() const { return _allowPerfectPulse; }
    bool ShouldShowBottomUI() const { return _shouldShowBottomUI; }
    bool CanFadeOutBottomUI() const { return _canFadeOutBottomUI; }

    // --- configuration (template data), with the defaults of a new screen
    std::string _screenOutAnimationName;
    engine::Handle<engine::Text> _scoreLabel;
    engine::Handle<engine::Text> _currentLevelLabel;
    engine::Handle<engine::Text> _nextLevelLabel;
    engine::Handle<engine::Slider> _progressBar;
    bool _showNextScreenOnDismissed = false;
    engine::Handle<engine::Image> _sliderFillImage;
    engine::Handle<engine::CanvasGroup> _bottomUI;
    std::int32_t _stickyUntilLevel = 3;
    float _fadeOutAfterSeconds = 2;
    float _reappearSecondsOfInactivity = 5;
    float _inGameDisappearTimeOut = 1.5f;
    engine::Handle<engine::Animator> _bottomAnimator;
    std::string _bottomIdleAnimation;
    std::string _bottomTurnLeftAnimation;
    std::string _bottomTurnRightAnimation;
    engine::Handle<engine::Animator> _stage1Animator;
    engine::Handle<engine::Animator> _stage2Animator;
    engine::Handle<engine::Animator> _stage3Animator;
    engine::Handle<engine::Object> _stage1Root;
    engine::Handle<engine::Object> _stage2Root;
    engine::Handle<engine::Object> _stage3Root;
    engine::Handle<engine::Text> _stage1MultiplierLabel;
    engine::Handle<engine::Text> _stage2MultiplierLabel;
    engine::Handle<engine::Text> _stage3MultiplierLabel;
    std::string _comboInAnimationName;
    std::string _comboOutAnimationName;
    std::string _comboPulseAnimationName;
    float _comboInAnimationDuration = 0.25f;
    std::vector<engine::Handle<engine::Object>> _highScoreRootObjects;

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    static constexpr float kBottomUIFadeSeconds = 0.25f;

    engine::Routine UpdateBottomUIFadeState(float duration);
    engine::Routine AllowPerfectPulseIn();
    void TryDismiss();
    void UpdateTouchState();
    void PlayBottomState(TouchState state);
    // The animator of the badge `state` shows, or nullptr for Default.
    engine::Animator* StageAnimator(PerfectState state) const;
    void ShowStage(PerfectState stage, engine::Object* root, engine::Animator* previous);
    void Subscribe();

    GameOutcome _gameOutcome = GameOutcome::eUndefined;
    engine::Handle<engine::Animator> _animator;
    bool _motorStarted = false;
    PerfectState _perfectState = PerfectState::Default;
    bool _allowPerfectPulse = false;
    TouchState _touchState = TouchState::None;
    bool _canFadeOutBottomUI = false;
    float _currentInactivityTime = 0;
    bool _shouldShowBottomUI = false;
    float _currentDisappearTimeOut = -1;
    ProgressDataStore* _pds = nullptr;

    engine::SubscriptionSet _subscriptions;  // to the hub's events while on the stage
};
