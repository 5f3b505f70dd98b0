#pragma once
// Presents a won level: fanfare, the score counted up, the level's rating with its sound and
// a heavy haptic, and the high-score badge. The first touch skips to the final look; the
// next moves on (or back to the menu), the replay button replays the level. Moving on is an
// interstitial moment, and the end of the presentation may ask for the rate prompt.
#include "engine/core/Handle.h"
#include "engine/core/Subscription.h"
#include "foundation/observer/AdCallbackData.h"
#include "foundation/observer/Callback.h"
#include "ui/screenstack/ScreenBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Animator;
class ComponentRegistry;
class Object;
}  // namespace engine
class CountIntUp;
class GameEventService;

class WinScreen final : public Vantorel::ScreenBase {
public:
    using CallbackData = Vantorel::Patterns::Observer::CallbackData;

    enum class DismissAction : std::int32_t { eUndefined = 0, eContinue = 1, eBackToMenu = 2, eReplay = 3 };
    enum class TouchResult : std::int32_t { eSkipAnimation = 0, eMoveOn = 1 };

    static inline const std::string ID = "WinScreen";

    static void Register(engine::ComponentRegistry& registry);

    std::string ScreenId() const override { return ID; }
    void OnAddedToStage() override;
    void OnRemovedFromStage() override;

    // Animation events and buttons.
    void InSfx();
    void StartCountUpAnimation();
    void PlayOutcomeSfx();
    void AnimationFinished();
    void OutSfx();
    void PresentNextScreen();
    void ScreenDismissed();
    void OnNextScreen();
    void OnNextScreenWithSkipGuard();
    void Replay();

    // The flow manager's report that the rate prompt has closed.
    void OnRateGamePopupShown(CallbackData* data);
    // The ad service's completion callback for the interstitial shown on leaving.
    void OnInterstitailAdComplete(Vantorel::AdCallbackData* data);

    DismissAction GetDismissAction() const { return _dismissAction; }
    TouchResult CurrentTouchResult() const { return _currentTouchResult; }
    bool RateGameShown() const { return _rateGameShown; }

    // --- configuration (template data)
    std::string _screenOutAnimationName;
    std::string _screenSkipAnimationName;
    engine::Handle<CountIntUp> _scoreLabel;
    bool _showNextScreenOnDismissed = false;
    bool _backToMenuOnDismissed = false;
    std::vector<engine::Handle<engine::Object>> _perfectScoreElements;
    std::vector<engine::Handle<engine::Object>> _greatScoreElements;
    std::vector<engine::Handle<engine::Object>> _goodScoreElements;
    std::vector<engine::Handle<engine::Object>> _highscoreObjects;
    bool _canShowAdOnDismiss = false;

protected:
    void OnDestroy() override;

private:
    void SkipToFinalScreen();
    void DoContinueCallback();
    void DoBackToMenuCallback();
    void DoReplayCallback();
    // The shared pattern of the three: only the first action counts.
    void Leave(DismissAction action);
    void RaiseActionEventAndPlayOut();
    bool OnInterstitialMoment();
    const std::string& NextScreenId() const;

    DismissAction _dismissAction = DismissAction::eUndefined;
    engine::Handle<engine::Animator> _animator;
    TouchResult _currentTouchResult = TouchResult::eSkipAnimation;
    bool _rateGameShown = false;

    engine::Subscription _rateGamePopupShown;
    bool _waitingForAd = false;
};
