/*
 * Turns each button press into a recorded decision or a move on to the switches, and closes the
 * popup in both cases. Once the popup is disappearing, further presses do nothing, so a quick
 * second press cannot add another decision.
 */
#include "consent/PermissionInfoPopup.h"

#include "data/permissions/ConsentDecisions.h"

void PermissionInfoPopup::Register(engine::ComponentRegistry& registry) {
    auto registration = registry.Register<PermissionInfoPopup>("PermissionInfoPopup");
    AddResizerField(AddSafeAreaFields(registration))
        .Field("_acceptButton", &PermissionInfoPopup::_acceptButton)
        .Field("_moreButton", &PermissionInfoPopup::_moreButton)
        .Field("_onlyNecessaryButton", &PermissionInfoPopup::_onlyNecessaryButton);
}

void PermissionInfoPopup::OnFirstTick() {
    FetchPopup();
    Listen<&PermissionInfoPopup::OnAccept>(_acceptButton.Get(), *this);
    Listen<&PermissionInfoPopup::OnMore>(_moreButton.Get(), *this);
    Listen<&PermissionInfoPopup::OnOnlyNecessary>(_onlyNecessaryButton.Get(), *this);
    FitSafeArea();
}

void PermissionInfoPopup::OnAccept() {
    if (IsDisappearing()) return;
    consent::AcceptTermsOfServiceIfUnset();
    DismissWith(Vantorel::PopupDisappearAnims::SlideOutToTop);
}

void PermissionInfoPopup::OnMore() {
    if (IsDisappearing()) return;
    DismissWith(Vantorel::PopupDisappearAnims::InstantDisappear);
    // Called after the dismissal, so this popup has already been told to close when the callback
    // queues the next one; with no callback set, the press only closes it.
    if (_permissionSettingsCallback) _permissionSettingsCallback();
}

void PermissionInfoPopup::OnOnlyNecessary() {
    if (IsDisappearing()) return;
    consent::AcceptOnlyNecessary(false);
    DismissWith(Vantorel::PopupDisappearAnims::SlideOutToTop);
}
