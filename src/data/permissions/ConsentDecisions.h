#pragma once
// The consent flow's writes to the permission store: every decision is saved at once.
#include "data/permissions/PermissionDatastore.h"

#include <string_view>

namespace consent {

using Vantorel::PermissionDatastore;
using Consent = PermissionDatastore::ePermissionConsent;

// The current player's permission store.
PermissionDatastore& Permissions();
// The terms of service need not be asked for: what the full start-up and the ads wait for.
bool BaseConsentGiven();
// Saves the player's data (all records, one commit).
void SaveDecisions();
// Terms of service given, whatever they were, and saved.
void AcceptTermsOfService();
// Terms of service given and saved only when still undecided.
void AcceptTermsOfServiceIfUnset();
// The terms of service given (always, or only when undecided) with targeted ads and targeted
// analytics denied: refusing the optional data costs one press, as accepting does. One save.
void AcceptOnlyNecessary(bool confirmTermsAlways);
// Brings one stored consent in line with its switch; whether a decision was recorded.
// A switch left on over an undecided consent keeps it undecided.
bool ApplySwitch(std::string_view permission, bool switchOn);

}  // namespace consent
