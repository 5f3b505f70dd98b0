#pragma once
// The rate-the-game prompt: confirm reports true, cancel reports false and dismisses. The
// scene binds confirm so that it dismisses too (for instance as the close button).
#include "foundation/observer/BoolCallbackData.h"
#include "foundation/observer/Callback.h"
#include "ui/popups/Popup.h"

class RateGamePopup final : public Vantorel::Popup {
public:
    using ButtonCallback = Vantorel::Patterns::Observer::Callback<BoolCallbackData>;

    static void Register(engine::ComponentRegistry& registry);

    ButtonCallback& OnButtonPressed() { return _onButtonPressedCallback; }
    void OnConfirmButtonPressed();
    void OnCancelButtonPressed();

private:
    ButtonCallback _onButtonPressedCallback;
};
