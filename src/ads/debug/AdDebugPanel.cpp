/*
 * Turns button presses into ad requests that are carried out over later frames. Drawing the window
 * only stores the wanted kind in _wanted; OnFrame then preloads until the ad service has such an
 * ad, tries to show it and clears the request.
 */
#include "ads/debug/AdDebugPanel.h"

#include "ads/service/AdService.h"
#include "engine/core/ImmediateGui.h"
#include "engine/core/Templates.h"
#include "foundation/services/ServiceManager.h"

namespace {
constexpr const char* kReason = "Debug";

// Looked up afresh on each call; null when there is no service registry, and both callers then do
// nothing.
Vantorel::AdService* RegisteredAdService() {
    const Vantorel::ServiceManager* registry = Vantorel::ServiceManager::Instance();
    return registry ? registry->GetService<Vantorel::AdService>() : nullptr;
}
}  // namespace

void AdDebugPanel::Register(engine::ComponentRegistry& registry) { registry.Register<AdDebugPanel>("AdDebugPanel"); }

void AdDebugPanel::OnImmediateGui(engine::ImmediateGui& gui) {
    Vantorel::AdService* ads = RegisteredAdService();
    if (!ads) return;
    gui.BeginWindow("Ads");
    if (gui.Button("Interstitial")) _wanted = Wanted::Interstitial;
    if (gui.Button("Rewarded video")) _wanted = Wanted::RewardedVideo;
    gui.EndWindow();
}

void AdDebugPanel::OnFrame() {
    if (_wanted == Wanted::None) return;
    Vantorel::AdService* ads = RegisteredAdService();
    // The request stays pending while no service is registered.
    if (!ads) return;
    // Asked again every frame until one has loaded; the adapter ignores repeats meanwhile.
    const bool interstitial = _wanted == Wanted::Interstitial;
    if (interstitial ? !ads->HasInterstitial() : !ads->HasRewardedVideo()) {
        if (interstitial) ads->PreloadInterstitial();
        else ads->PreloadRewardedVideo();
        return;
    }
    if (interstitial) ads->TryShowInterstitialAd(kReason);
    else ads->TryShowRewardedVideoAd(kReason);
    // Cleared after a single attempt, whatever came of it.
    _wanted = Wanted::None;
}
