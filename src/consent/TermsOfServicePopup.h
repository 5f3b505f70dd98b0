#pragma once
// The first-start popup: accept the terms of service, or look at the data choices ("more").
#include "consent/ConsentPopupBase.h"

class TermsOfServicePopup final : public ConsentPopupBase {
public:
    static void Register(engine::ComponentRegistry& registry);

    // What "more" opens next; may be empty.
    void SetPermissionSettingsCallback(Action action) { _permissionSettingsCallback = std::move(action); }

    void OnAccept();
    void OnMore();
    // Accepts the terms and declines targeted ads and analytics in one press.
    void OnOnlyNecessary();
    // Opens the terms page (the build setting "consent.termsOfServiceUrl"); the popup stays.
    void OnTermsOfService();

    engine::Handle<engine::Button> _acceptButton;
    engine::Handle<engine::Button> _moreButton;
    engine::Handle<engine::Button> _onlyNecessaryButton;  // optional
    engine::Handle<engine::Button> _termsButton;          // optional

protected:
    void OnFirstTick() override;

private:
    Action _permissionSettingsCallback;
};
