#pragma once
// The privacy switches: targeted ads and targeted analytics, each on or off, the terms page,
// accept and back. Refusing both is one press ("decline all") as accepting is one press.
#include "consent/ConsentPopupBase.h"
#include "consent/ToggleController.h"

class PermissionSettingsPopup final : public ConsentPopupBase {
public:
    static void Register(engine::ComponentRegistry& registry);

    // What the back button opens next; may be empty.
    void SetShowPreviousPopupCallback(Action action) { _showPreviousPopupCallback = std::move(action); }

    void OnTermsOfService();
    void OnAccept();
    void OnBack();
    // Both switches off, then as accept.
    void OnDeclineAll();

    engine::Handle<engine::Button> _tosButton;
    engine::Handle<engine::Button> _acceptButton;
    engine::Handle<engine::Button> _backButton;
    engine::Handle<engine::Button> _declineAllButton;  // optional
    engine::Handle<ToggleController> _analyticsToggle;
    engine::Handle<ToggleController> _advertToggle;

protected:
    void OnCreate() override { ListenToCanvasHelper(); }
    void OnFirstTick() override;
    void OnDestroy() override { StopListeningToCanvasHelper(); }

private:
    void ApplySwitches();

    Action _showPreviousPopupCallback;
};
