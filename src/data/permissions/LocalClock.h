#pragma once
// The device's local wall-clock time counted as if it were UTC: the form in which consent
// decisions carry their time.
#include <chrono>
#include <cstdint>

namespace Vantorel {

// Whole seconds (rounded to the nearest) since 1970-01-01 00:00, of the local date and
// time of day at `now` in the process's time zone.
std::int64_t LocalSecondsSinceEpoch(std::chrono::system_clock::time_point now);

}  // namespace Vantorel
