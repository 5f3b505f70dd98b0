/*
 * Shifts a UTC time by the local zone's offset at that moment: 12:00 UTC counts as 14:00 two hours
 * ahead.
 */
#include "data/permissions/LocalClock.h"

#include <ctime>

namespace Vantorel {

std::int64_t LocalSecondsSinceEpoch(std::chrono::system_clock::time_point now) {
    const auto utcSeconds = std::chrono::round<std::chrono::seconds>(now.time_since_epoch()).count();
    const std::time_t utc = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    // Without a local time, the UTC seconds are returned unshifted.
    if (localtime_r(&utc, &local) == nullptr) return utcSeconds;
    return utcSeconds + local.tm_gmtoff;
}

}  // namespace Vantorel
