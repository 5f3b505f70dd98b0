#pragma once
// One finished play session, as the tracker hands it to its session-ended listeners.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel {

// Name -> count, in the order the names first appeared.
using CountMap = std::vector<std::pair<std::string, std::int32_t>>;

class PlaySession {
public:
    std::int32_t _startTime = 0;
    std::int32_t _endTime = 0;
    std::int32_t _duration = 0;
    std::string _startNotificationKind;
    std::string _startNotificationContext;
    std::int32_t _number = 0;
    std::int32_t _xpromo_shown = 0;
    CountMap _ads_requested;
    CountMap _ads_started;
    CountMap _ads_seen;
    CountMap _ads_clicked;
    CountMap _ads_seen_why;
    std::int32_t _ads_unfilled = 0;
    std::int32_t _active_day = 0;
    std::int32_t _levels_played = 0;
};

struct ReportSession {
    bool shouldReport = false;
    PlaySession session;
};

}  // namespace Vantorel
