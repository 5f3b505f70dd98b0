// Feeds arbitrary text to the animation clip and animator controller readers, read within the
// asset limits as the template library reads their files.
#include "FuzzDefaults.h"
#include "engine/anim/AnimationClipLoader.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/BoundedJson.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem;
    const auto json = engine::ParseBoundedJson(std::string_view(reinterpret_cast<const char*>(data), size),
                                               engine::kAssetJsonLimits, problem);
    if (!json) return 0;
    engine::AnimationClip clip;
    if (engine::ParseAnimationClip(*json, clip, problem)) {
        // What the player relies on: a length it can divide by, events inside it, in order.
        if (!std::isfinite(clip.length) || clip.length < 0) std::abort();
        for (std::size_t i = 0; i < clip.events.size(); ++i) {
            if (clip.events[i].time < 0 || clip.events[i].time > clip.length) std::abort();
            if (i > 0 && clip.events[i].time < clip.events[i - 1].time) std::abort();
        }
    }
    engine::AnimatorController controller;
    engine::ParseAnimatorController(*json, controller, problem);
    return 0;
}
