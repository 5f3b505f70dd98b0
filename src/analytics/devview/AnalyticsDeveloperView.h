#pragma once
// The development build's analytics window: each back end's outbox (unsent, delivered,
// refused, dropped over the cap, whether it can send) and the last events, each with the back
// ends it reached and its name and properties as sent. Its text is rebuilt only when an event
// was tracked or an outbox changed, so an idle frame costs nothing.
#include "engine/core/Component.h"
#include "engine/core/ImmediateGui.h"
#include "platform/outbox/AnalyticsBackend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantorel {

class AnalyticsDeveloperView final : public engine::Component, private engine::LineSource {
public:
    static constexpr const char* kTitle = "Analytics";
    static constexpr std::size_t kEventLines = 20;

    // Adds the window to a scene object of its own that outlives scene loads (development builds).
    static void Create();

    const std::vector<std::string>& Lines() const { return _lines; }

protected:
    void OnImmediateGui(engine::ImmediateGui& gui) override;

private:
    bool Refresh();
    std::size_t LineCount() const override { return _lines.size(); }
    std::string_view LineAt(std::size_t index) const override { return _lines[index]; }

    std::vector<std::string> _lines;
    std::vector<platform::BackendStatus> _shown;
    std::uint64_t _shownEvents = ~std::uint64_t{0};
};

}  // namespace Vantorel
