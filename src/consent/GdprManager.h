#pragma once
// The consent flow's manager: gates the full start-up on the terms of service (the first-
// start flow) and opens the privacy settings on request (the settings flow).
//
// Its three popups are scene references; a scene may instead name their templates, which
// are instantiated under `_popupParent` when the manager is created. A missing template
// costs that popup only (one log line naming it); without the terms popup the terms gate
// stays closed, and says so, until the terms are accepted some other way (--accept-terms).
#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "engine/core/Templates.h"
#include "foundation/observer/CallbackData.h"

#include <string>

namespace Vantorel {
class Popup;
}

class GdprManager final : public engine::Component {
public:
    using CallbackData = Vantorel::Patterns::Observer::CallbackData;

    static void Register(engine::ComponentRegistry& registry);

    // True once the terms of service need not be asked for.
    static bool BaseConsentGiven();
    // Records the acceptance of the terms exactly as the terms popup's accept does.
    static void AcceptTermsOfService();

    // The OnShowGdprSettings listener: ignored while any popup is on screen.
    void OnShowGdprSettings(CallbackData*);

    engine::Handle<Vantorel::Popup> _termsOfServicePopup;
    engine::Handle<Vantorel::Popup> _permissionInfoPopup;
    engine::Handle<Vantorel::Popup> _permissionSettingsPopup;
    // Templates of the popups not referenced in the scene, and where they go.
    std::string _termsOfServicePopupTemplate;
    std::string _permissionInfoPopupTemplate;
    std::string _permissionSettingsPopupTemplate;
    engine::Handle<engine::Object> _popupParent;

protected:
    void OnFirstTick() override;
    void OnDestroy() override;

private:
    void SpawnMissingPopups();
    void RunFirstStartFlow();
    void RunSettingsFlow();
    // info "more" -> settings, settings "back" -> info, both shown instantly.
    void WireInfoAndSettings();
    engine::Handle<Vantorel::Popup> Spawn(const std::string& templatePath);

    engine::Subscription _showGdprSettings;
};
