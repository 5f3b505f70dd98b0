/*
 * Gives UTC and local seconds from one replaceable source, so a test source moves both together.
 */
#include "analytics/AnalyticsClock.h"

#include "data/permissions/LocalClock.h"

namespace Vantorel::AnalyticsClock {
namespace {
Source& CurrentSource() {
    static Source source = nullptr;
    return source;
}
}  // namespace

std::chrono::system_clock::time_point Now() {
    const Source source = CurrentSource();
    return source ? source() : std::chrono::system_clock::now();
}

std::int64_t UtcNow() {
    // The cast drops fractions: 1.9 seconds after the epoch gives 1.
    return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

std::int64_t LocalNow() { return LocalSecondsSinceEpoch(Now()); }

void SetSource(Source source) { CurrentSource() = source; }

}  // namespace Vantorel::AnalyticsClock
