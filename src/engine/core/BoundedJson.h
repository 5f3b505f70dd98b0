#pragma once
// Parsing JSON read from outside (asset files, saved data) with a size and a nesting limit.
// The parser itself keeps its own stack, but copying, comparing, dumping and every loader's
// own walk over the tree recurse once per level: the depth is checked on the text before
// anything is built, so no tree deeper than the limit ever exists.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct JsonLimits {
    std::size_t maxBytes;
    int maxDepth;  // nested arrays and objects; a plain value is depth 0, "{}" depth 1
};

// Scenes, templates, animation clips and controllers (the largest asset is ~60 KB, 17 deep).
inline constexpr JsonLimits kAssetJsonLimits{8u << 20, 64};
// Small configuration files: materials, the audio manifest, build settings.
inline constexpr JsonLimits kConfigJsonLimits{1u << 20, 32};

// The deepest nesting of arrays and objects in `text`, brackets inside strings not counted.
// Counting stops once `stopAbove` is passed, so the answer is at most stopAbove + 1.
// Text that is not JSON still gets an answer; the parser reports what is wrong with it.
int JsonNestingDepth(std::string_view text, int stopAbove);

// Why `text` may not be parsed under `limits` (too large, too deep, or holding a NUL byte,
// which JSON never has and the parser would take for the end), or empty when it may.
std::string JsonLimitProblem(std::string_view text, const JsonLimits& limits);

// nlohmann prefixes its messages with "[json.exception.parse_error.101] ".
std::string_view WithoutJsonExceptionTag(std::string_view what);

// Parses `text` as one JSON value within `limits`; on failure nothing, with `problem` saying
// why ("nested deeper than 64 levels", "larger than 1048576 bytes", "malformed JSON: …").
template <class Json = nlohmann::json>
std::optional<Json> ParseBoundedJson(std::string_view text, const JsonLimits& limits, std::string& problem) {
    if (std::string limit = JsonLimitProblem(text, limits); !limit.empty()) {
        problem = std::move(limit);
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const typename Json::exception& e) {
        problem = "malformed JSON: " + std::string(WithoutJsonExceptionTag(e.what()));
        return std::nullopt;
    }
}

}  // namespace engine
