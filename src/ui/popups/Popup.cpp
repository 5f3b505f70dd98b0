/*
 * Moves a popup through its run states. Show and Dismiss enter Appearing and Disappearing and play
 * the animator state of the pending style; Shown and Dismissed, called from those animations,
 * finish the step. If the state cannot be played, the step finishes at once, so the run state does
 * not wait for a call that would not come. A pending style serves one use and then falls back to
 * the configured one. Close and back buttons both end in Dismiss when they are the same button.
 */
#include "ui/popups/Popup.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "ui/popups/PopupController.h"

namespace Vantorel {

void Popup::Register(engine::ComponentRegistry& registry) {
    auto registration = registry.Register<Popup>("Popup");
    AddPopupFields(registration);
}

void Popup::Show() {
    if (_runState == RunState::Appearing || _runState == RunState::Active) return;
    // Activation comes before the style is read, because OnEnable replaces a pending style that is
    // still Undefined.
    GetObject().SetActive(true);
    // Set before playing: Advance(0) can already call Shown, and a later assignment would turn
    // Active back into Appearing.
    _runState = RunState::Appearing;
    if (PlayState(StateName(_nextAppearAnim))) {
        // The first frame of the animation applies at once (an instant style ends right here).
        _controller->Advance(0);
    } else {
        Shown();  // nothing to play: appear at once rather than hang half-shown
    }
    _nextAppearAnim = _appearAnim;
}

void Popup::Dismiss() {
    if (_runState == RunState::InActive || _runState == RunState::Disappearing) return;
    _runState = RunState::Disappearing;
    // The one-off style is copied and its member reset first, so the reset holds whether the state
    // plays or Dismissed runs at once.
    const PopupDisappearAnims style = _nextDisappearAnim;
    _nextDisappearAnim = _disappearAnim;
    if (!PlayState(StateName(style))) Dismissed();
}

void Popup::SetAppearAnimationStyle(PopupAppearAnims style) {
    if (_runState == RunState::Appearing)
        PlayState(StateName(style));
    else
        _nextAppearAnim = style;
}

void Popup::SetDisappearAnimationStyle(PopupDisappearAnims style) {
    if (_runState == RunState::Disappearing)
        PlayState(StateName(style));
    else
        _nextDisappearAnim = style;
}

void Popup::SetCloseButton(engine::Button* button) {
    // The old button must let go of the popup, or a click on it would still dismiss.
    if (engine::Button* old = _closeButton.Get()) old->OnClick().RemoveAllListeners();
    _closeButton = button;
    AddCloseListener();
}

bool Popup::ShouldAnimateIfFollowedBy(const Popup* /*next*/) const { return _shouldAnimateIfFollowedBy; }
bool Popup::CanPresentWhilePreviousDismissing(const Popup* /*previous*/) const {
    return _canPresentWhilePreviousDismissing;
}
bool Popup::ShouldUseVeil() const { return _shouldUseVeil; }

void Popup::Shown() { _runState = RunState::Active; }

// PopupController waits for InActive before it treats the popup as gone.
void Popup::Dismissed() {
    _runState = RunState::InActive;
    GetObject().SetActive(false);
}

void Popup::OnEnable() {
    if (!_controller) _controller = GetComponent<engine::Animator>();
    if (_nextAppearAnim == PopupAppearAnims::Undefined) _nextAppearAnim = _appearAnim;
    if (_nextDisappearAnim == PopupDisappearAnims::Undefined) _nextDisappearAnim = _disappearAnim;
    if (_closeButton) {
        AddCloseListener();
        if (_shouldDismissOnAndroidBackButton && !_UIBackButton) _UIBackButton = _closeButton;
    }
}

// Both pending styles restart from the configuration here, whatever was pending before the first
// tick.
void Popup::OnFirstTick() {
    _controller = GetComponent<engine::Animator>();
    _nextAppearAnim = _appearAnim;
    _nextDisappearAnim = _disappearAnim;
}

void Popup::OnFrame() {
    const engine::Input* input = GetEngine().Input();
    // Only an Active popup reacts, so a press during an animation does nothing here.
    if (!input || !input->GetBackDown() || _runState != RunState::Active) return;
    engine::Button* back = _UIBackButton.Get();
    // Checked before the claim: a popup without a back button leaves the press to another one.
    if (!back) return;
    // One press acts on one popup, even when its click brings the next one up at once.
    if (PopupController::GetInstance().ClaimBackKey(GetEngine().GetTime().FrameCount())) back->Click();
}

void Popup::OnDisable() {
    if (engine::Button* close = _closeButton.Get()) close->OnClick().RemoveAllListeners();
}

// A second listener on the same button changes nothing, since Dismiss returns early once the popup
// is Disappearing or InActive.
void Popup::AddCloseListener() {
    engine::Button* close = _closeButton.Get();
    if (!close) return;
    // A handle, not `this`: the button may outlive the popup.
    close->OnClick().AddListener([self = engine::Handle<Popup>(this)] {
        if (Popup* popup = self.Get()) popup->Dismiss();
    });
}

bool Popup::PlayState(std::string_view state) {
    if (!_controller) _controller = GetComponent<engine::Animator>();
    engine::Animator* animator = _controller.Get();
    const engine::AnimatorController* controller = animator ? animator->Controller() : nullptr;
    if (animator && !controller) {
        animator->Play(state, 0, 0);  // loads the controller on first use
        controller = animator->Controller();
    }
    // A negative index means layer 0 has no such state; the caller then completes the change
    // itself.
    if (!controller || controller->FindState(0, state) < 0) {
        engine::LogWarning("[Popup | Play] '{}' has no animation state '{}'; it changes at once", GetObject().Name(),
                           state);
        return false;
    }
    animator->Play(state, 0, 0);
    return true;
}

}  // namespace Vantorel
