#pragma once
// The game's live properties, made afresh by the configured callback each time they are needed.
#include <nlohmann/json.hpp>

#include <string>

namespace Vantorel {

struct DynamicGameProperties {
    std::string _user_language = "en";
    bool _sound_on = true;
    bool _music_on = true;
    // null: none.
    nlohmann::ordered_json _furthest_level;
    nlohmann::ordered_json _furthest_event_level;
    nlohmann::ordered_json _customProperties = nlohmann::ordered_json::object();
};

}  // namespace Vantorel
