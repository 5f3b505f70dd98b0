#pragma once
// A dialog shown one at a time by the PopupController. It sits on its own scene object,
// inactive until shown, beside an Animator whose controller has one state per style named
// as the style ("SlideInFromLeft", "InstantDisappear", ...); every appear state calls
// "Shown" when it ends and every disappear state "Dismissed". Nothing else moves a popup
// to Active or back to InActive.
#include "engine/core/Component.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "ui/popups/PopupStyles.h"

namespace engine {
class Animator;
}

namespace Vantorel {

class Popup : public engine::Component {
public:
    using PopupAppearAnims = Vantorel::PopupAppearAnims;
    using PopupDisappearAnims = Vantorel::PopupDisappearAnims;
    using RunState = PopupRunState;

    static void Register(engine::ComponentRegistry& registry);

    void Show();
    void Dismiss();
    bool IsVisible() const { return _runState != RunState::InActive; }
    RunState GetState() const { return _runState; }

    // The style of the next appearance / dismissal only; played at once when the popup is
    // appearing / disappearing right now.
    void SetAppearAnimationStyle(PopupAppearAnims style);
    void SetDisappearAnimationStyle(PopupDisappearAnims style);

    void SetCloseButton(engine::Button* button);
    void SetUIBackButton(engine::Button* button) { _UIBackButton = button; }
    engine::Button* CloseButton() const { return _closeButton.Get(); }
    engine::Button* UIBackButton() const { return _UIBackButton.Get(); }

    virtual bool ShouldAnimateIfFollowedBy(const Popup* next) const;
    virtual bool CanPresentWhilePreviousDismissing(const Popup* previous) const;
    virtual bool ShouldUseVeil() const;

    // Configuration (scene data), with the defaults of a new popup.
    PopupAppearAnims _appearAnim = PopupAppearAnims::SlideInFromLeft;
    PopupDisappearAnims _disappearAnim = PopupDisappearAnims::SlideOutToRight;
    bool _shouldAnimateIfFollowedBy = true;
    bool _canPresentWhilePreviousDismissing = false;
    bool _shouldUseVeil = true;
    bool _shouldDismissOnAndroidBackButton = true;

protected:
    // Registers the popup's fields and its animation calls on a derived type's entry.
    template <class T>
    static engine::ComponentRegistry::Registration<T>& AddPopupFields(engine::ComponentRegistry::Registration<T>& r) {
        return r.Field("_appearAnim", &Popup::_appearAnim)
            .Field("_disappearAnim", &Popup::_disappearAnim)
            .Field("_shouldAnimateIfFollowedBy", &Popup::_shouldAnimateIfFollowedBy)
            .Field("_canPresentWhilePreviousDismissing", &Popup::_canPresentWhilePreviousDismissing)
            .Field("_shouldUseVeil", &Popup::_shouldUseVeil)
            .Field("_shouldDismissOnAndroidBackButton", &Popup::_shouldDismissOnAndroidBackButton)
            .Field("_closeButton", &Popup::_closeButton)
            .Field("_UIBackButton", &Popup::_UIBackButton)
            .Method("Shown", &Popup::Shown)
            .Method("Dismissed", &Popup::Dismissed)
            .Method("Show", &Popup::Show)
            .Method("Dismiss", &Popup::Dismiss);
    }

    // Called by the animations.
    void Shown();
    void Dismissed();

    void OnEnable() override;
    void OnFirstTick() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    void AddCloseListener();
    // Whether the state exists and now plays.
    bool PlayState(std::string_view state);

    engine::Handle<engine::Button> _closeButton;
    engine::Handle<engine::Button> _UIBackButton;

    engine::Handle<engine::Animator> _controller;
    RunState _runState = RunState::InActive;
    PopupAppearAnims _nextAppearAnim = PopupAppearAnims::Undefined;
    PopupDisappearAnims _nextDisappearAnim = PopupDisappearAnims::Undefined;
};

}  // namespace Vantorel
