/*
 * Stands in for an ad network and for the ad counters in tests. The provider answers questions
 * from a public state struct that the test may change at any moment, and turns requests into
 * strings in a call list without acting on them. Nothing loads by itself: a test plays the
 * network's part by calling Complete, Click or LoadBanner, which notify whoever listens through
 * the callbacks inherited from AdProvider. The tracker keeps its reports as strings in the order
 * they came.
 */
#pragma once
// An ad network adapter whose answers the test sets and whose calls it records, plus a
// tracker that records every ad counter it is given.
#include "ads/service/AdActivityTracker.h"
#include "ads/service/AdProvider.h"
#include "foundation/observer/AdCallbackData.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct FakeAdState {
    bool supportsInterstitial = true;
    bool supportsRewardedVideo = true;
    bool supportsBanner = true;
    bool hasInterstitial = false;
    bool hasRewardedVideo = false;
    bool hasBanner = false;
    bool initComplete = true;
    std::int32_t bannerHeight = 50;
};

class FakeAdProvider final : public Vantorel::AdProvider {
public:
    // Inside the parentheses, state is the parameter, which hides the member of the same name.
    explicit FakeAdProvider(std::string name, FakeAdState state = {}) : state(state), _name(std::move(name)) {}

    bool SupportsInterstitial() override { return state.supportsInterstitial; }
    bool SupportsRewardedVideo() override { return state.supportsRewardedVideo; }
    bool SupportsBannerAd() override { return state.supportsBanner; }
    bool CanShowInterstitial() override { return state.hasInterstitial; }
    bool CanShowRewardedVideo() override { return state.hasRewardedVideo; }
    bool CanShowBannerAd() override { return state.hasBanner; }
    // Showing and preloading only leave a record: no has... flag changes, so a test sets those
    // itself.
    void TryShowInterstitial() override { calls.push_back("TryShowInterstitial"); }
    void TryShowRewardedVideo() override { calls.push_back("TryShowRewardedVideo"); }
    void TryShowBannerAd() override { calls.push_back("TryShowBannerAd"); }
    void HideBannerAd() override { calls.push_back("HideBannerAd"); }
    std::int32_t GetBannerHeight() override { return state.bannerHeight; }
    void PreloadInterstitial() override { calls.push_back("PreloadInterstitial"); }
    void PreloadRewardedVideo() override { calls.push_back("PreloadRewardedVideo"); }
    void PreloadBannerAd() override { calls.push_back("PreloadBannerAd"); }
    void StopShowingBannerAd() override { calls.push_back("StopShowingBannerAd"); }
    std::string GetName() override { return _name; }
    bool InitComplete() override { return state.initComplete; }
    // The argument becomes part of the record, so CallCount needs "SuppressBanners:1" or
    // "SuppressBanners:0" in full.
    void SuppressBanners(bool suppress) override { calls.push_back(suppress ? "SuppressBanners:1" : "SuppressBanners:0"); }

    // The network's notices.
    void Complete(bool success) {
        // The data lives on the stack and is valid only while the listeners run; one that keeps
        // the pointer would be left with a dangling one.
        Vantorel::AdCallbackData data(success);
        _callback.Call(&data);
    }
    void Click() { _adClickedCallback.Call(Vantorel::Patterns::Observer::CallbackData::Empty); }
    void LoadBanner() {
        // Set before the notice, so a listener that asks CanShowBannerAd while handling it already
        // gets true.
        state.hasBanner = true;
        Complete(true);
    }

    // Counts exact matches over the provider's whole life, so expectations in a test add up: a
    // second preload makes the count 2, not 1 again.
    std::size_t CallCount(const std::string& call) const {
        std::size_t count = 0;
        for (const auto& made : calls) count += made == call ? 1 : 0;
        return count;
    }

    FakeAdState state;
    std::vector<std::string> calls;

private:
    std::string _name;
};

class RecordingAdTracker final : public Vantorel::AdActivityTracker {
public:
    // The reports that carry an argument join it to the name with a colon, as in
    // "RegisterProvider:fake"; AdUnfilled has none and stands alone.
    void RegisterProvider(const std::string& provider) override { reports.push_back("RegisterProvider:" + provider); }
    void AdRequested(const std::string& provider) override { reports.push_back("AdRequested:" + provider); }
    void AdStarted(const std::string& provider) override { reports.push_back("AdStarted:" + provider); }
    void AdSeen(const std::string& provider) override { reports.push_back("AdSeen:" + provider); }
    void AdSeenWhy(const std::string& reason) override { reports.push_back("AdSeenWhy:" + reason); }
    void AdClicked(const std::string& provider) override { reports.push_back("AdClicked:" + provider); }
    void AdUnfilled() override { reports.push_back("AdUnfilled"); }

    std::vector<std::string> reports;
};
