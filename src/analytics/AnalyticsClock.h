#pragma once
// The wall clock of the analytics layer: UTC seconds for sessions and the kill switch, the
// device's local wall-clock seconds for the first-launch record. Replaceable for tests.
#include <chrono>
#include <cstdint>

namespace Vantorel::AnalyticsClock {

using Source = std::chrono::system_clock::time_point (*)();

std::int64_t UtcNow();
// Seconds from 1970-01-01 00:00 to the local date and time, not converted to UTC.
std::int64_t LocalNow();
std::chrono::system_clock::time_point Now();
// nullptr goes back to the system clock.
void SetSource(Source source);

}  // namespace Vantorel::AnalyticsClock
