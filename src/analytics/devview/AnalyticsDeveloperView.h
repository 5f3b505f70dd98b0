#pragma once
// The development build's analytics window: each back end's outbox (unsent, delivered,
// refused, dropped over the cap, whether it can send) and the last events, each with the back
// ends it reached and its name and properties as sent. Its text is rebuilt only when an event
// was tracked or an outbox changed, so an idle frame costs nothing.
#include "engine/core/Component.h"
#include "engine/core/ImmediateGui.h"
#include "platform/outbox/AnalyticsBackend.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Vantorel {

class AnalyticsDeveloperView final : public engine::Component, private engine::LineSource {
public:
    static constexpr const char* kTitle = "Analytics";
    static constexpr std::size_t kEventLines = 20;
    static constexpr std::size_t kBackendLines = 3;  // one per analytics back end
    static constexpr std::size_t kLineReserve = 512;  // an event's line with its properties

    // Adds the window to a scene object of its own that outlives scene loads (development builds).
    static void Create();

    std::span<const std::string> Lines() const { return {_lines.data(), _lineCount}; }

protected:
    void OnImmediateGui(engine::ImmediateGui& gui) override;

private:
    bool Refresh();
    // The next line, emptied: lines keep their storage from one rebuild to the next.
    std::string& NextLine();
    std::size_t LineCount() const override { return _lineCount; }
    std::string_view LineAt(std::size_t index) const override { return _lines[index]; }

    std::vector<std::string> _lines;  // the first _lineCount are shown
    std::size_t _lineCount = 0;
    std::vector<platform::BackendStatus> _shown;
    std::uint64_t _shownEvents = ~std::uint64_t{0};
};

}  // namespace Vantorel
