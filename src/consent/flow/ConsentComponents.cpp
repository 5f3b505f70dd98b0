/*
 * Passes the registry to the consent flow's five components in one call, so start-up code need not
 * know them singly; a new consent component needs its line here.
 */
#include "consent/flow/ConsentComponents.h"

#include "consent/flow/GdprManager.h"
#include "consent/flow/PermissionInfoPopup.h"
#include "consent/flow/PermissionSettingsPopup.h"
#include "consent/flow/TermsOfServicePopup.h"
#include "consent/flow/ToggleController.h"

void RegisterConsentComponents(engine::ComponentRegistry& registry) {
    GdprManager::Register(registry);
    TermsOfServicePopup::Register(registry);
    PermissionInfoPopup::Register(registry);
    PermissionSettingsPopup::Register(registry);
    ToggleController::Register(registry);
}
