#pragma once
// The "n0" number format: digit grouping, no decimals. The grouping character follows the
// device's locale; "," unless the application sets another.
#include <cstdint>
#include <string>

namespace util {

std::string FormatN0(std::int64_t value);
void SetGroupingSeparator(char separator);

}  // namespace util
