#pragma once
// Explains what targeted ads and analytics are: accept, or open the switches ("more").
#include "consent/ConsentPopupBase.h"

class PermissionInfoPopup final : public ConsentPopupBase {
public:
    static void Register(engine::ComponentRegistry& registry);

    // What "more" opens next; may be empty.
    void SetPermissionSettingsCallback(Action action) { _permissionSettingsCallback = std::move(action); }

    void OnAccept();
    void OnMore();
    // Accepts the terms and declines targeted ads and analytics in one press.
    void OnOnlyNecessary();

    engine::Handle<engine::Button> _acceptButton;
    engine::Handle<engine::Button> _moreButton;
    engine::Handle<engine::Button> _onlyNecessaryButton;  // optional

protected:
    void OnCreate() override { ListenToCanvasHelper(); }
    void OnFirstTick() override;
    void OnDestroy() override { StopListeningToCanvasHelper(); }

private:
    Action _permissionSettingsCallback;
};
