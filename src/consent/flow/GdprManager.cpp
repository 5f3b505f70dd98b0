/*
 * Decides from the stored terms consent whether the first-start popup is needed, and opens the
 * privacy popups when the game event asks for them. Both flows darken the veil and then queue
 * their first popup, or log a warning when the scene has none. The consent itself lives in the
 * player's permission record, not in this component.
 */
#include "consent/flow/GdprManager.h"

#include "consent/store/PermissionDatastore.h"
#include "data/PlayerImpl.h"
#include "engine/core/Log.h"
#include "foundation/core/events/GameEventService.h"
#include "foundation/core/services/ServiceManager.h"
#include "ui/popups/Popup.h"
#include "ui/popups/PopupController.h"

using Vantorel::PermissionDatastore;

namespace {
// Creates and loads the player if there is none yet. The dereference relies on PlayerImpl's
// constructor attaching a PermissionDatastore.
PermissionDatastore& Permissions() { return *PlayerImpl::CurrentPlayer()->Get<PermissionDatastore>(); }
}  // namespace

void GdprManager::Register(engine::ComponentRegistry& registry) {
    registry.Register<GdprManager>("GdprManager")
        .Field("_termsOfServicePopup", &GdprManager::_termsOfServicePopup)
        .Field("_permissionInfoPopup", &GdprManager::_permissionInfoPopup)
        .Field("_permissionSettingsPopup", &GdprManager::_permissionSettingsPopup);
}

bool GdprManager::BaseConsentGiven() { return !Permissions().ShouldAskForConsent(PermissionDatastore::kTermsOfService); }

void GdprManager::AcceptTermsOfService() {
    Permissions().SetConsent(PermissionDatastore::kTermsOfService, PermissionDatastore::ePermissionConsent::Given);
    // Saves the whole player now, so the acceptance does not wait for some later save.
    PlayerImpl::CurrentPlayer()->Save();
}

void GdprManager::OnFirstTick() {
    _gameEventService = Vantorel::GetService<GameEventService>();
    if (_gameEventService) _gameEventService->OnShowGdprSettings.Add(Delegate::Bind<&GdprManager::OnShowGdprSettings>(this));
    if (Permissions().ShouldAskForConsent(PermissionDatastore::kTermsOfService)) RunFirstStartFlow();
}

void GdprManager::OnDestroy() {
    // The service pointer is borrowed, so it is used only while the service manager still exists.
    // The delegate is bound to the same method and object as in OnFirstTick, to name the same
    // subscription.
    if (_gameEventService && Vantorel::ServiceManager::Instance())
        _gameEventService->OnShowGdprSettings.Remove(Delegate::Bind<&GdprManager::OnShowGdprSettings>(this));
}

void GdprManager::OnShowGdprSettings(CallbackData*) {
    // A request made while another popup is showing is dropped, not queued for later.
    if (!Vantorel::PopupController::GetInstance().GetCurrentPopup()) RunSettingsFlow();
}

void GdprManager::RunFirstStartFlow() {
    auto& popups = Vantorel::PopupController::GetInstance();
    popups.SetVeilColor({0, 0, 0, 0.6f});
    if (!_termsOfServicePopup) {
        engine::LogWarning("[GdprManager | FirstStart] No terms-of-service popup in the scene; the terms gate stays closed");
        return;
    }
    popups.Enqueue(*_termsOfServicePopup, false);
}

void GdprManager::RunSettingsFlow() {
    auto& popups = Vantorel::PopupController::GetInstance();
    popups.SetVeilColor({0, 0, 0, 0.6f});
    if (!_permissionInfoPopup) {
        engine::LogWarning("[GdprManager | Settings] No permission info popup in the scene; the privacy settings cannot open");
        return;
    }
    // The settings flow starts at the info popup, not at the switches themselves.
    popups.Enqueue(*_permissionInfoPopup, false);
}
