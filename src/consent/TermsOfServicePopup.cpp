/*
 * Connects the popup's buttons to handlers on the first tick; each handler either records a choice
 * and slides the popup out, hands over to the next popup, or opens the terms page. Consent is
 * recorded before the dismissal starts. Handlers that close the popup first check that it is not
 * already closing, so one showing yields one outcome.
 */
#include "consent/TermsOfServicePopup.h"

#include "data/permissions/ConsentDecisions.h"
#include "platform/url/OpenUrl.h"
#include "util/BuildSettings.h"

void TermsOfServicePopup::Register(engine::ComponentRegistry& registry) {
    auto registration = registry.Register<TermsOfServicePopup>("TermsOfServicePopup");
    AddSafeAreaFields(registration)
        .Field("_acceptButton", &TermsOfServicePopup::_acceptButton)
        .Field("_moreButton", &TermsOfServicePopup::_moreButton)
        .Field("_onlyNecessaryButton", &TermsOfServicePopup::_onlyNecessaryButton)
        .Field("_termsButton", &TermsOfServicePopup::_termsButton);
}

void TermsOfServicePopup::OnFirstTick() {
    FetchPopup();
    Listen<&TermsOfServicePopup::OnAccept>(_acceptButton.Get(), *this);
    Listen<&TermsOfServicePopup::OnMore>(_moreButton.Get(), *this);
    Listen<&TermsOfServicePopup::OnOnlyNecessary>(_onlyNecessaryButton.Get(), *this);
    Listen<&TermsOfServicePopup::OnTermsOfService>(_termsButton.Get(), *this);
    FitSafeArea();
}

void TermsOfServicePopup::OnAccept() {
    if (IsDisappearing()) return;  // a second press while it slides out records nothing more
    consent::AcceptTermsOfService();
    DismissWith(Vantorel::PopupDisappearAnims::SlideOutToTop);
}

// Records no consent: the terms remain unanswered while the player looks at the choices. This
// popup is dismissed, without a slide, before the callback opens the next one; with an empty
// callback it just closes.
void TermsOfServicePopup::OnMore() {
    if (IsDisappearing()) return;
    DismissWith(Vantorel::PopupDisappearAnims::InstantDisappear);
    if (_permissionSettingsCallback) _permissionSettingsCallback();
}

void TermsOfServicePopup::OnOnlyNecessary() {
    if (IsDisappearing()) return;
    consent::AcceptOnlyNecessary(true);
    DismissWith(Vantorel::PopupDisappearAnims::SlideOutToTop);
}

void TermsOfServicePopup::OnTermsOfService() { platform::OpenUrl(util::BuildSetting("consent.termsOfServiceUrl")); }
