#pragma once
// The build's ad unit ids, one per ad kind, read from the build settings ("config/build.json"):
//   "ads.<store>.<kind>.<stage>"  store: googlePlay | ios,  kind: interstitial | banner | rewardedVideo,
//                                 stage: live | staging | backfill
// An id is 32 lower-case hexadecimal characters; an empty id means the kind is not offered.
#include <string>
#include <string_view>

struct AdUnitIds {
    std::string interstitial;
    std::string banner;
    std::string rewardedVideo;
};

enum class AdStore { GooglePlay, Ios };
enum class AdUnitStage { Live, Staging, Backfill };

// The store this build ships to.
AdStore BuildAdStore();
// The stage a build uses: staging ids in development builds, live ones otherwise, and the
// backfill ids when a development build asks for them.
AdUnitStage PickAdUnitStage(bool developmentBuild, bool backfill);
// The ids of that store and stage; a malformed id is dropped with one log line (never the id).
AdUnitIds LoadAdUnitIds(AdStore store, AdUnitStage stage);

bool IsAdUnitId(std::string_view id);
