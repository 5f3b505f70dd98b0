/*
 * Passes one registry to each consent component's own Register, so a new component of this flow
 * needs its line here for templates to find it.
 */
#include "consent/ConsentComponents.h"

#include "consent/GdprManager.h"
#include "consent/PermissionInfoPopup.h"
#include "consent/PermissionSettingsPopup.h"
#include "consent/TermsOfServicePopup.h"
#include "consent/ToggleController.h"

void RegisterConsentComponents(engine::ComponentRegistry& registry) {
    GdprManager::Register(registry);
    TermsOfServicePopup::Register(registry);
    PermissionInfoPopup::Register(registry);
    PermissionSettingsPopup::Register(registry);
    ToggleController::Register(registry);
}
