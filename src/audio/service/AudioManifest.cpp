/*
 * Turns the manifest text into a list of file records. The outer structure decides between failure
 * and an empty list, while faults inside one entry only reset the member concerned to its default.
 */
#include "audio/service/AudioManifest.h"

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>


namespace Vantorel {
namespace {

std::string StringMember(const nlohmann::json& object, const char* key) {
    // The type is checked first because get throws when the value is not a string.
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Whole numbers only; negative counts read as 0, large ones are capped (with a warning).
std::int32_t VoiceCount(const nlohmann::json& object, const std::string& name) {
    const auto it = object.find("maxNumberOfInstances");
    if (it == object.end()) return 0;
    // The JSON library stores parsed whole numbers without a minus sign as unsigned, so 7 passes,
    // 250 is cut to 100, and -3 or 2.5 falls through to 0.
    if (it->is_number_unsigned()) {
        const auto count = it->get<std::uint64_t>();
        if (count <= static_cast<std::uint64_t>(kMaxVoicesPerFile)) return static_cast<std::int32_t>(count);
        engine::LogWarning("[AudioService | LoadSounds] '{}' asks for {} voices; using {}", name, count,
                           kMaxVoicesPerFile);
        return kMaxVoicesPerFile;
    }
    return 0;  // negative, fractional or not a number
}

}  // namespace

std::optional<AudioService::RootObject> ParseAudioManifest(std::string_view text) {
    std::string problem;
    const auto parsed = engine::ParseBoundedJson(text, engine::kConfigJsonLimits, problem);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const nlohmann::json& json = *parsed;
    AudioService::RootObject root;
    const auto files = json.find("files");
    // Without a usable "files" array the result is an empty list, not a failure, so the caller
    // treats it as a valid manifest with no sounds.
    if (files == json.end() || !files->is_array()) return root;
    root.files.reserve(files->size());
    for (const auto& entry : *files) {
        AudioService::NestedObject file;
        if (entry.is_object()) {
            file.name = StringMember(entry, "name");
            file.type = StringMember(entry, "type");
            file.maxNumberOfInstances = VoiceCount(entry, file.name);
        }
        // An entry that is not an object is still added, with empty strings and 0 voices.
        root.files.push_back(std::move(file));
    }
    return root;
}

}  // namespace Vantorel
