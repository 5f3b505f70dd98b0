/*
 * Supplies the factory that builds the mediation ad provider from a set of ad unit ids.
 */
#include "ads/mediation/MopubAdServiceWiring.h"

#include "ads/mediation/MopubAdProvider.h"
#include "platform/mediation/MediationSdk.h"

AdServiceWiring MopubAdServiceWiring() {
    AdServiceWiring wiring;
    // Captures nothing, so it stays valid after this function returns; the SDK is created only
    // when the factory is called.
    wiring.createProvider = [](const AdUnitIds& ids) -> std::unique_ptr<Vantorel::AdProvider> {
        // The interstitial's unit starts the SDK; no extra networks, no legitimate interest, no log level.
        platform::MediationSdkConfiguration configuration;
        configuration.adUnitId = ids.interstitial;
        // Passes TopCenter explicitly, overriding the provider's bottom default.
        return std::make_unique<Vantorel::MopubAdProvider>(platform::CreateMediationSdk(), configuration, ids.banner,
                                                           ids.interstitial, ids.rewardedVideo,
                                                           Vantorel::MopubAdProvider::AdPosition::TopCenter);
    };
    return wiring;
}
