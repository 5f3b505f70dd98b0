#pragma once
// The one way any part of the game reports an analytics event. The back-end router arrives
// with the analytics set-up; until then each event is written to the log and kept in a
// short in-memory history.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Vantorel {

struct TrackedEvent {
    std::string name;
    nlohmann::ordered_json properties;
};

class StandardAnalytics {
public:
    using Properties = nlohmann::ordered_json;

    // `properties` is the caller's map: the layer may add to it, as later reports rely on.
    static void TrackEvent(const std::string& eventName, Properties& properties);
    static void TrackEvent(const std::string& eventName) {
        Properties empty = Properties::object();
        TrackEvent(eventName, empty);
    }

    static const std::vector<TrackedEvent>& RecentEvents();
    static void ClearRecentEvents();
};

}  // namespace Vantorel
