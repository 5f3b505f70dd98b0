#include "analytics/standard/StandardAnalytics.h"

#include "engine/core/Log.h"


namespace Vantorel {
namespace {
constexpr std::size_t kHistory = 256;
std::vector<TrackedEvent>& History() {
    static std::vector<TrackedEvent> events;
    return events;
}
}  // namespace

void StandardAnalytics::TrackEvent(const std::string& eventName, Properties& properties) {
    engine::LogInfo("[StandardAnalytics | TrackEvent] {} {}", eventName, properties.dump());
    auto& history = History();
    if (history.size() == kHistory) history.erase(history.begin());
    history.push_back({eventName, properties});
}

const std::vector<TrackedEvent>& StandardAnalytics::RecentEvents() { return History(); }
void StandardAnalytics::ClearRecentEvents() { History().clear(); }

}  // namespace Vantorel
