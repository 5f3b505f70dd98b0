#pragma once
// The consent flow's manager: gates the full start-up on the terms of service and opens
// the privacy settings on request. The three consent popups come with the popup layer;
// without them in the scene the terms gate stays closed (and says so) until the terms
// are accepted some other way (the command line's --accept-terms).
#include "engine/core/Component.h"
#include "engine/core/Templates.h"
#include "foundation/core/observer/Callback.h"

class GameEventService;
namespace Vantorel {
class Popup;
}

class GdprManager final : public engine::Component {
public:
    using CallbackData = Vantorel::Patterns::Observer::CallbackData;
    using Delegate = Vantorel::Patterns::Observer::Callback<>::Delegate;

    static void Register(engine::ComponentRegistry& registry);

    // True once the terms of service need not be asked for.
    static bool BaseConsentGiven();
    // Records the acceptance of the terms exactly as the terms popup's accept does.
    static void AcceptTermsOfService();

    void OnShowGdprSettings(CallbackData*);

    engine::Handle<Vantorel::Popup> _termsOfServicePopup;
    engine::Handle<Vantorel::Popup> _permissionInfoPopup;
    engine::Handle<Vantorel::Popup> _permissionSettingsPopup;

protected:
    void OnFirstTick() override;
    void OnDestroy() override;

private:
    void RunFirstStartFlow();
    void RunSettingsFlow();

    GameEventService* _gameEventService = nullptr;
};
