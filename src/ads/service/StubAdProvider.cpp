/*
 * Answers no for interstitials and rewarded videos and logs each question, so AdService does not
 * pick this adapter for either.
 */
#include "ads/service/StubAdProvider.h"

#include "engine/core/Log.h"

namespace Vantorel {

bool StubAdProvider::SupportsInterstitial() {
    engine::LogInfo("Interstitial ads not supported. No ad network is compiled into this build.");
    return false;
}

bool StubAdProvider::SupportsRewardedVideo() {
    engine::LogInfo("Rewarded video not supported. No ad network is compiled into this build.");
    return false;
}

}  // namespace Vantorel
