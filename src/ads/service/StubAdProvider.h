#pragma once
// A placeholder adapter for builds without an ad network: it serves nothing and says so.
#include "ads/service/AdProvider.h"

#include <string_view>

namespace Vantorel {

class StubAdProvider final : public AdProvider {
public:
    explicit StubAdProvider(std::string_view /*gameId*/) {}

    bool SupportsInterstitial() override;
    bool SupportsRewardedVideo() override;
    bool CanShowInterstitial() override { return false; }
    bool CanShowRewardedVideo() override { return false; }
    void TryShowInterstitial() override {}
    void TryShowRewardedVideo() override {}
};

}  // namespace Vantorel
