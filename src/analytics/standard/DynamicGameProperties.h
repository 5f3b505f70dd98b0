#pragma once
// The game's live properties, filled by the configured callback each time they are needed. The
// record is kept from call to call so that filling it allocates nothing once it has been filled:
// the plain members are back at their defaults when the callback is called, and the custom map
// holds what the last call left (refill it with PropertyRefill).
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
