/*
 * Applies the player's consent choices to the permission store and saves them. The accepting
 * functions save by themselves, but ApplySwitch only records, so its caller has to call
 * SaveDecisions afterwards.
 */
#include "data/permissions/ConsentDecisions.h"

#include "data/PlayerImpl.h"

namespace consent {

// Both results are used without a check, so a current player holding this store must exist before
// any call here.
PermissionDatastore& Permissions() { return *PlayerImpl::CurrentPlayer()->Get<PermissionDatastore>(); }

bool BaseConsentGiven() { return !Permissions().ShouldAskForConsent(PermissionDatastore::kTermsOfService); }

void SaveDecisions() { PlayerImpl::CurrentPlayer()->Save(); }

void AcceptTermsOfService() {
    Permissions().SetConsent(PermissionDatastore::kTermsOfService, Consent::Given);
    SaveDecisions();
}

void AcceptTermsOfServiceIfUnset() {
    if (Permissions().GetConsent(PermissionDatastore::kTermsOfService) == Consent::Unset) AcceptTermsOfService();
}

void AcceptOnlyNecessary(bool confirmTermsAlways) {
    PermissionDatastore& store = Permissions();
    // GetConsent also answers Unset for a decision on older terms, so those are confirmed again
    // too.
    if (confirmTermsAlways || store.GetConsent(PermissionDatastore::kTermsOfService) == Consent::Unset)
        store.SetConsent(PermissionDatastore::kTermsOfService, Consent::Given);
    ApplySwitch(PermissionDatastore::kTargetedAds, false);
    ApplySwitch(PermissionDatastore::kTargetedAnalytics, false);
    SaveDecisions();
}

bool ApplySwitch(std::string_view permission, bool switchOn) {
    PermissionDatastore& store = Permissions();
    const Consent stored = store.GetConsent(permission);
    if (switchOn && stored == Consent::Denied) {
        store.SetConsent(permission, Consent::Given);
        return true;
    }
    // Switching off turns both Unset and Given into Denied; one already denied is left alone and
    // keeps its time.
    if (!switchOn && stored != Consent::Denied) {
        store.SetConsent(permission, Consent::Denied);
        return true;
    }
    return false;
}

}  // namespace consent
