/*
 * Builds a settings key from store, ad kind and stage, reads the id behind it and lets through
 * only well-formed ids.
 */
#include "ads/pacing/AdUnitIds.h"

#include "engine/core/Log.h"
#include "util/BuildSettings.h"

#include <algorithm>
#include <fmt/format.h>

namespace {

const char* StoreKey(AdStore store) { return store == AdStore::GooglePlay ? "googlePlay" : "ios"; }

const char* StageKey(AdUnitStage stage) {
    switch (stage) {
        case AdUnitStage::Live: return "live";
        case AdUnitStage::Staging: return "staging";
        case AdUnitStage::Backfill: return "backfill";
    }
    // Reached only by a value outside the enumerators.
    return "live";
}

std::string LoadId(AdStore store, const char* kind, AdUnitStage stage) {
    // For example, the banner of an Android development build without backfill is read from
    // "ads.googlePlay.banner.staging".
    const std::string key = fmt::format("ads.{}.{}.{}", StoreKey(store), kind, StageKey(stage));
    std::string id = util::BuildSetting(key);
    // An empty setting is a valid way to leave a kind out, so it passes without a log line.
    if (id.empty() || IsAdUnitId(id)) return id;
    engine::LogError("[AdManager | CreateAdService] Build setting '{}' is not an ad unit id; that ad kind is off", key);
    return {};
}

}  // namespace

AdStore BuildAdStore() {
#if defined(__ANDROID__)
    return AdStore::GooglePlay;
#else
    // Every build that is not for Android uses the iOS ids, desktop builds included.
    return AdStore::Ios;
#endif
}

AdUnitStage PickAdUnitStage(bool developmentBuild, bool backfill) {
    if (!developmentBuild) return AdUnitStage::Live;
    return backfill ? AdUnitStage::Backfill : AdUnitStage::Staging;
}

AdUnitIds LoadAdUnitIds(AdStore store, AdUnitStage stage) {
    // The order must match the members of AdUnitIds; all three are strings, so a swap would still
    // compile.
    return {LoadId(store, "interstitial", stage), LoadId(store, "banner", stage), LoadId(store, "rewardedVideo", stage)};
}

bool IsAdUnitId(std::string_view id) {
    return id.size() == 32 &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}
