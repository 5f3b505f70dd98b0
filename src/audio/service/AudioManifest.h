#pragma once
// The audio manifest: {"files": [{"name", "type", "maxNumberOfInstances"}, ...]}.
// Unknown members are ignored; a missing or mistyped member takes its empty default.
#include "audio/service/AudioService.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantorel {

struct AudioService::NestedObject {
    std::string name;
    std::string type;
    std::int32_t maxNumberOfInstances = 0;
};

struct AudioService::RootObject {
    std::vector<NestedObject> files;
};

// Voices per file are capped here: above it effect ids of neighbouring files would collide.
inline constexpr std::int32_t kMaxVoicesPerFile = 100;

// Empty when the text is not JSON, not a JSON object, or larger or deeper than
// engine::kConfigJsonLimits.
std::optional<AudioService::RootObject> ParseAudioManifest(std::string_view text);

}  // namespace Vantorel
