#include "analytics/devview/AnalyticsDeveloperView.h"

#include "analytics/backends/AnalyticsBackends.h"
#include "analytics/standard/StandardAnalytics.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <fmt/format.h>

#include <array>

namespace Vantorel {
namespace {

bool SameStatus(const platform::BackendStatus& a, const platform::BackendStatus& b) {
    return a.name == b.name && a.canSend == b.canSend && a.unsent == b.unsent && a.delivered == b.delivered &&
           a.rejected == b.rejected && a.droppedOverCap == b.droppedOverCap && a.uploading == b.uploading;
}

std::string Reach(const AnalyticsRoute& route) {
    std::string reach;
    const auto add = [&](const std::string& name) { reach += reach.empty() ? name : ", " + name; };
    if (route.adjust) add("Adjust");
    if (route.amplitude == AnalyticsRoute::Amplitude::eSent) add("Amplitude");
    if (route.amplitude == AnalyticsRoute::Amplitude::eQueued) add("Amplitude (waiting for the switch)");
    if (route.facebook) add("Facebook as " + route.facebookName);
    return reach.empty() ? "no back end" : reach;
}

}  // namespace

void AnalyticsDeveloperView::Create() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    engine::Object& object = engine->CreateObject("AnalyticsDeveloperView");
    object.AddComponent<AnalyticsDeveloperView>();
    engine->DontDestroyOnLoad(object);
}

bool AnalyticsDeveloperView::Refresh() {
    const auto made = AnalyticsBackends::Made();
    std::array<platform::AnalyticsBackend*, 3> clients{};
    std::size_t count = 0;
    for (platform::AnalyticsBackend* client : made)
        if (client) clients[count++] = client;
    bool changed = StandardAnalytics::TrackedCount() != _shownEvents || count != _shown.size();
    for (std::size_t i = 0; !changed && i < count; ++i) changed = !SameStatus(clients[i]->Status(), _shown[i]);
    if (!changed) return false;

    _shownEvents = StandardAnalytics::TrackedCount();
    _shown.clear();
    _lines.clear();
    for (std::size_t i = 0; i < count; ++i) {
        platform::AnalyticsBackend* client = clients[i];
        const platform::BackendStatus status = client->Status();
        _lines.push_back(fmt::format("{}: {} unsent, {} delivered, {} refused, {} dropped over the cap{}{}",
                                     status.name.empty() ? "(service SDK)" : status.name, status.unsent,
                                     status.delivered, status.rejected, status.droppedOverCap,
                                     status.canSend ? "" : " - no intake or key: not sending",
                                     status.uploading ? " - uploading" : ""));
        _shown.push_back(status);
    }
    const auto& events = StandardAnalytics::RecentEvents();
    const std::size_t first = events.size() > kEventLines ? events.size() - kEventLines : 0;
    for (std::size_t i = events.size(); i-- > first;)
        _lines.push_back(fmt::format("{} -> {}: {}", events[i].name, Reach(events[i].route), events[i].propertiesText));
    return true;
}

void AnalyticsDeveloperView::OnImmediateGui(engine::ImmediateGui& gui) {
    Refresh();
    gui.BeginWindow(kTitle);
    gui.ScrollingLines(*this, 12.0f);
    gui.EndWindow();
}

}  // namespace Vantorel
