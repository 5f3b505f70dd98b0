/*
 * Loads the ads and analytics switches from the stored consents on the first tick and writes them
 * back when the player presses accept, back or decline-all. Those three paths all pass through
 * ApplySwitches, which saves at most once per press. Until then a moved switch is not stored by
 * this code.
 */
#include "consent/PermissionSettingsPopup.h"

#include "data/permissions/ConsentDecisions.h"
#include "platform/url/OpenUrl.h"
#include "util/BuildSettings.h"

void PermissionSettingsPopup::Register(engine::ComponentRegistry& registry) {
    auto registration = registry.Register<PermissionSettingsPopup>("PermissionSettingsPopup");
    AddResizerField(AddSafeAreaFields(registration))
        .Field("_tosButton", &PermissionSettingsPopup::_tosButton)
        .Field("_acceptButton", &PermissionSettingsPopup::_acceptButton)
        .Field("_backButton", &PermissionSettingsPopup::_backButton)
        .Field("_declineAllButton", &PermissionSettingsPopup::_declineAllButton)
        .Field("_analyticsToggle", &PermissionSettingsPopup::_analyticsToggle)
        .Field("_advertToggle", &PermissionSettingsPopup::_advertToggle);
}

void PermissionSettingsPopup::OnFirstTick() {
    FetchPopup();
    Listen<&PermissionSettingsPopup::OnTermsOfService>(_tosButton.Get(), *this);
    Listen<&PermissionSettingsPopup::OnAccept>(_acceptButton.Get(), *this);
    Listen<&PermissionSettingsPopup::OnBack>(_backButton.Get(), *this);
    Listen<&PermissionSettingsPopup::OnDeclineAll>(_declineAllButton.Get(), *this);
    // From the store this once; afterwards the switches keep what the player left them at.
    const auto& store = consent::Permissions();
    using consent::Consent;
    using consent::PermissionDatastore;
    // Only a stored Denied shows as off; with any other value the switch starts on, and accepting
    // without touching it applies that on state.
    if (ToggleController* ads = _advertToggle.Get())
        ads->SetState(store.GetConsent(PermissionDatastore::kTargetedAds) != Consent::Denied);
    if (ToggleController* analytics = _analyticsToggle.Get())
        analytics->SetState(store.GetConsent(PermissionDatastore::kTargetedAnalytics) != Consent::Denied);
    FitSafeArea();
}

void PermissionSettingsPopup::OnTermsOfService() {
    platform::OpenUrl(util::BuildSetting("consent.termsOfServiceUrl"));
}

void PermissionSettingsPopup::OnAccept() {
    consent::AcceptTermsOfServiceIfUnset();
    ApplySwitches();
    DismissWith(Vantorel::PopupDisappearAnims::SlideOutToTop);
}

void PermissionSettingsPopup::OnBack() {
    // Going back applies the switches too, but it does not accept the terms; that step belongs to
    // OnAccept.
    ApplySwitches();
    DismissWith(Vantorel::PopupDisappearAnims::InstantDisappear);
    if (_showPreviousPopupCallback) _showPreviousPopupCallback();
}

void PermissionSettingsPopup::OnDeclineAll() {
    // Both switches go off before OnAccept runs, because it reads their state through
    // ApplySwitches. It also accepts the terms if they are unset.
    if (ToggleController* ads = _advertToggle.Get()) ads->SetState(false);
    if (ToggleController* analytics = _analyticsToggle.Get()) analytics->SetState(false);
    OnAccept();
}

void PermissionSettingsPopup::ApplySwitches() {
    using consent::PermissionDatastore;
    bool changed = false;
    // Ads first, then analytics; a missing switch leaves its consent alone.
    if (const ToggleController* ads = _advertToggle.Get())
        changed |= consent::ApplySwitch(PermissionDatastore::kTargetedAds, ads->IsOn());
    // The |= evaluates its right side even when changed is already true, so analytics is still
    // applied after an ads change; a short-circuiting || would skip it. With true from ads and
    // false from analytics, changed stays true and one save covers both.
    if (const ToggleController* analytics = _analyticsToggle.Get())
        changed |= consent::ApplySwitch(PermissionDatastore::kTargetedAnalytics, analytics->IsOn());
    if (changed) consent::SaveDecisions();
}
