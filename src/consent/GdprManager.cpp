/*
 * Links the consent popups into two flows over the shared PopupController. On the first tick it
 * fills in absent popups from their templates, subscribes to the settings request, and opens the
 * terms popup if consent still has to be asked for; a later request opens the info popup instead.
 * Both flows wire the info and settings popups to reopen each other through callbacks. Decisions
 * are recorded through the functions of the consent namespace, so no consent state is kept in the
 * manager.
 */
#include "consent/GdprManager.h"

#include "data/permissions/ConsentDecisions.h"
#include "consent/PermissionInfoPopup.h"
#include "consent/PermissionSettingsPopup.h"
#include "consent/TermsOfServicePopup.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "ui/popups/Popup.h"
#include "ui/popups/PopupController.h"

using Vantorel::Popup;
using Vantorel::PopupController;

namespace {

constexpr engine::Color kConsentVeilColor{0, 0, 0, 0.6f};

// Queues `popup` to appear without an animation.
void ShowInstantly(const engine::Handle<Popup>& handle) {
    Popup* popup = handle.Get();
    // Callbacks keep only a handle, so the popup may be gone by the time one of them runs.
    if (!popup) return;
    popup->SetAppearAnimationStyle(Popup::PopupAppearAnims::InstantAppear);
    PopupController::QueuePopup(*popup);
}

template <class T>
T* Beside(const engine::Handle<Popup>& popup) {
    // Null when the popup is missing or has no such component on its object, which lets the wiring
    // skip it.
    return popup ? popup->GetComponent<T>() : nullptr;
}

// "asset:popups/terms" becomes "popups/terms", while a path without the prefix passes unchanged.
// The result is a view into the argument, so that string has to outlive it.
std::string_view TemplatePath(std::string_view path) {
    constexpr std::string_view kAssetPrefix = "asset:";
    return path.starts_with(kAssetPrefix) ? path.substr(kAssetPrefix.size()) : path;
}

}  // namespace

void GdprManager::Register(engine::ComponentRegistry& registry) {
    registry.Register<GdprManager>("GdprManager")
        .Field("_termsOfServicePopup", &GdprManager::_termsOfServicePopup)
        .Field("_permissionInfoPopup", &GdprManager::_permissionInfoPopup)
        .Field("_permissionSettingsPopup", &GdprManager::_permissionSettingsPopup)
        .Field("_termsOfServicePopupTemplate", &GdprManager::_termsOfServicePopupTemplate)
        .Field("_permissionInfoPopupTemplate", &GdprManager::_permissionInfoPopupTemplate)
        .Field("_permissionSettingsPopupTemplate", &GdprManager::_permissionSettingsPopupTemplate)
        .Field("_popupParent", &GdprManager::_popupParent);
}

bool GdprManager::BaseConsentGiven() { return consent::BaseConsentGiven(); }

void GdprManager::AcceptTermsOfService() { consent::AcceptTermsOfService(); }

void GdprManager::SpawnMissingPopups() {
    // A popup referenced in the scene wins; its template is used only while the handle is empty.
    if (!_termsOfServicePopup) _termsOfServicePopup = Spawn(_termsOfServicePopupTemplate);
    if (!_permissionInfoPopup) _permissionInfoPopup = Spawn(_permissionInfoPopupTemplate);
    if (!_permissionSettingsPopup) _permissionSettingsPopup = Spawn(_permissionSettingsPopupTemplate);
}

engine::Handle<Popup> GdprManager::Spawn(const std::string& templatePath) {
    if (templatePath.empty()) return {};
    // The library logs a missing or damaged template, naming it.
    engine::Object* object = GetEngine().Templates().Instantiate(TemplatePath(templatePath), _popupParent.Get());
    if (!object) return {};
    Popup* popup = object->GetComponent<Popup>();
    if (!popup) {
        engine::LogError("[GdprManager | Start] {} has no Popup; it is left out", templatePath);
        // The new object is removed again, as the empty handle returned below would leave this
        // manager no way to reach it.
        GetEngine().Destroy(*object);
        return {};
    }
    object->SetActive(false);  // popups wait inactive until shown
    return popup;
}

void GdprManager::OnFirstTick() {
    // Here rather than on creation: the scene tree is no longer being activated.
    SpawnMissingPopups();
    // Subscribed even when the terms are still to be asked for, so the settings can be opened
    // later in the same run.
    if (GameEventService* const events = Vantorel::GetService<GameEventService>())
        _showGdprSettings = events->OnShowGdprSettings.Subscribe<&GdprManager::OnShowGdprSettings>(this);
    if (consent::Permissions().ShouldAskForConsent(consent::PermissionDatastore::kTermsOfService)) RunFirstStartFlow();
}

// Ends the subscription, so the event no longer reaches a destroyed manager.
void GdprManager::OnDestroy() { _showGdprSettings.Reset(); }

void GdprManager::OnShowGdprSettings(CallbackData*) {
    if (!PopupController::GetInstance().GetCurrentPopup()) RunSettingsFlow();
}

void GdprManager::WireInfoAndSettings() {
    const engine::Handle<Popup> info = _permissionInfoPopup;
    const engine::Handle<Popup> settings = _permissionSettingsPopup;
    // The info popup's setter overwrites its callback, so wiring again in a later flow does not
    // make one press of "more" open the settings twice.
    if (auto* infoPopup = Beside<PermissionInfoPopup>(info)) infoPopup->SetPermissionSettingsCallback([settings] {
        ShowInstantly(settings);
    });
    if (auto* settingsPopup = Beside<PermissionSettingsPopup>(settings))
        settingsPopup->SetShowPreviousPopupCallback([info] { ShowInstantly(info); });
}

void GdprManager::RunFirstStartFlow() {
    if (auto* terms = Beside<TermsOfServicePopup>(_termsOfServicePopup)) {
        const engine::Handle<Popup> info = _permissionInfoPopup;
        terms->SetPermissionSettingsCallback([info] { ShowInstantly(info); });
    }
    WireInfoAndSettings();
    PopupController& popups = PopupController::GetInstance();
    popups.SetVeilColor(kConsentVeilColor);
    if (!_termsOfServicePopup) {
        engine::LogWarning("[GdprManager | FirstStart] No terms-of-service popup in the scene; the terms gate stays closed");
        return;
    }
    popups.Enqueue(*_termsOfServicePopup, false);
}

void GdprManager::RunSettingsFlow() {
    // ShowInstantly leaves InstantAppear set on the info popup after a trip back from the settings
    // popup, so the slide-in is put back for each new opening.
    if (Popup* info = _permissionInfoPopup.Get()) info->SetAppearAnimationStyle(Popup::PopupAppearAnims::SlideInFromTop);
    WireInfoAndSettings();
    PopupController& popups = PopupController::GetInstance();
    popups.SetVeilColor(kConsentVeilColor);
    if (!_permissionInfoPopup) {
        engine::LogWarning("[GdprManager | Settings] No permission info popup in the scene; the privacy settings cannot open");
        return;
    }
    popups.Enqueue(*_permissionInfoPopup, false);
}
