/*
 * Shows a window with a line for each client made so far, followed by the latest tracked events,
 * newest first. Drawing calls Refresh, which compares the event count and the clients' statuses
 * with those behind the text on show and stops there if they match. Otherwise it rewrites the
 * lines through NextLine, which hands out reused strings in order and counts them in _lineCount.
 * The GUI is given the view itself as the source of those lines.
 */
#include "analytics/devview/AnalyticsDeveloperView.h"

#include "analytics/backends/AnalyticsBackends.h"
#include "analytics/standard/StandardAnalytics.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <fmt/format.h>

#include <array>
#include <iterator>

namespace Vantorel {
namespace {

bool SameStatus(const platform::BackendStatus& a, const platform::BackendStatus& b) {
    return a.name == b.name && a.canSend == b.canSend && a.unsent == b.unsent && a.delivered == b.delivered &&
           a.rejected == b.rejected && a.droppedOverCap == b.droppedOverCap && a.uploading == b.uploading;
}

// The back ends an event reached, appended to `out`.
void AppendReach(std::string& out, const AnalyticsRoute& route) {
    // The caller's line already holds the event's name, so "empty" is judged from this position:
    // it decides both the comma and the "no back end" text.
    const std::size_t start = out.size();
    const auto add = [&](std::string_view name) {
        if (out.size() != start) out += ", ";
        out += name;
    };
    if (route.adjust) add("Adjust");
    if (route.amplitude == AnalyticsRoute::Amplitude::eSent) add("Amplitude");
    if (route.amplitude == AnalyticsRoute::Amplitude::eQueued) add("Amplitude (waiting for the switch)");
    if (route.facebook) {
        add("Facebook as ");
        out += route.facebookName;
    }
    if (out.size() == start) out += "no back end";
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
    // The clients that exist are packed to the front, so index i means the same client in
    // `clients`, `_shown` and the lines.
    std::array<platform::AnalyticsBackend*, kBackendLines> clients{};
    std::size_t count = 0;
    for (platform::AnalyticsBackend* client : made)
        if (client) clients[count++] = client;
    // _shownEvents starts at the largest 64-bit value, so the first call finds a difference and
    // builds the text. The status loop runs only while nothing has changed, which means both
    // counts are equal and _shown[i] exists.
    bool changed = StandardAnalytics::TrackedCount() != _shownEvents || count != _shown.size();
    for (std::size_t i = 0; !changed && i < count; ++i) changed = !SameStatus(clients[i]->Status(), _shown[i]);
    if (!changed) return false;

    // Rebuilt into the lines and statuses of last time, so a development build's event
    // frames allocate no more than the shipped one's.
    _shownEvents = StandardAnalytics::TrackedCount();
    _shown.resize(count);
    _lineCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const platform::BackendStatus status = clients[i]->Status();
        fmt::format_to(std::back_inserter(NextLine()), "{}: {} unsent, {} delivered, {} refused, {} dropped over the cap{}{}",
                       status.name.empty() ? "(service SDK)" : status.name, status.unsent, status.delivered,
                       status.rejected, status.droppedOverCap,
                       status.canSend ? "" : " - no intake or key: not sending",
                       status.uploading ? " - uploading" : "");
        _shown[i] = status;
    }
    const auto& events = StandardAnalytics::RecentEvents();
    // With 25 events and kEventLines at 20, first is 5 and the loop below shows indexes 24 down to
    // 5. With 20 or fewer it is 0 and all are shown.
    const std::size_t first = events.size() > kEventLines ? events.size() - kEventLines : 0;
    // The index is compared before it is decremented, so the unsigned value never wraps inside the
    // loop, even when there are no events.
    for (std::size_t i = events.size(); i-- > first;) {
        std::string& line = NextLine();
        line += events[i].name;
        line += " -> ";
        AppendReach(line, events[i].route);
        line += ": ";
        line += events[i].propertiesText;
    }
    return true;
}

std::string& AnalyticsDeveloperView::NextLine() {
    // All of them at once, the first time: the back ends' lines and the events'.
    if (_lines.empty()) {
        _lines.resize(kBackendLines + kEventLines);
        for (std::string& line : _lines) line.reserve(kLineReserve);
    }
    // Growing the vector may move its strings, so a reference from an earlier call must not be
    // used after the next one.
    if (_lineCount == _lines.size()) _lines.emplace_back();
    std::string& line = _lines[_lineCount++];
    line.clear();
    return line;
}

void AnalyticsDeveloperView::OnImmediateGui(engine::ImmediateGui& gui) {
    Refresh();
    gui.BeginWindow(kTitle);
    gui.ScrollingLines(*this, 12.0f);
    gui.EndWindow();
}

}  // namespace Vantorel
