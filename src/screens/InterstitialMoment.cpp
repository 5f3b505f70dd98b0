/*
 * Gates an interstitial on the pacing first and the ad service second, and registers the
 * completion delegate only when it goes on to show. A caller follows a true TryShow with Finish
 * once the ad ends, or with Forget if it goes away earlier.
 */
#include "screens/InterstitialMoment.h"

#include "ads/pacing/AdManager.h"
#include "foundation/services/ServiceManager.h"

namespace interstitial {
namespace {

Vantorel::AdService* RegisteredAdService() {
    Vantorel::ServiceManager* registry = Vantorel::ServiceManager::Instance();
    return registry ? registry->GetService<Vantorel::AdService>() : nullptr;
}

}  // namespace

bool TryShow(const Delegate& onComplete) {
    // Without a pacing component in the scene no interstitial is ever due.
    AdManager* pacing = AdManager::GetInstance();
    if (!pacing || !pacing->ShouldShowAd()) return false;
    Vantorel::AdService* ads = RegisteredAdService();
    if (!ads) return false;
    if (!ads->CanShowInterstitialAd()) {
        ads->PreloadInterstitial();
        return false;
    }
    // Registered before the show call, so an end reported from within that call still reaches the
    // screen.
    ads->SetCallback(onComplete);
    ads->TryShowInterstitialAd(kAdReason);
    return true;
}

void Finish(const Delegate& onComplete) {
    if (AdManager* pacing = AdManager::GetInstance()) pacing->DidSeeAd();
    Forget(onComplete);
}

void Forget(const Delegate& onComplete) {
    if (Vantorel::AdService* ads = RegisteredAdService()) ads->RemoveCallback(onComplete);
}

}  // namespace interstitial
