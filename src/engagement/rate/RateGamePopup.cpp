/*
 * Turns the prompt's two buttons into one boolean callback, to which RateGameHelper subscribes.
 */
#include "engagement/rate/RateGamePopup.h"

void RateGamePopup::Register(engine::ComponentRegistry& registry) {
    auto registration = registry.Register<RateGamePopup>("RateGamePopup");
    AddPopupFields(registration)
        .Method("OnConfirmButtonPressed", &RateGamePopup::OnConfirmButtonPressed)
        .Method("OnCancelButtonPressed", &RateGamePopup::OnCancelButtonPressed);
}

void RateGamePopup::OnConfirmButtonPressed() {
    BoolCallbackData confirmed(true);
    // The data lives on this stack frame, so a subscriber must not keep the pointer.
    _onButtonPressedCallback.Call(&confirmed);
}

void RateGamePopup::OnCancelButtonPressed() {
    BoolCallbackData cancelled(false);
    _onButtonPressedCallback.Call(&cancelled);
    Dismiss();
}
