#pragma once
// application/x-www-form-urlencoded bodies and query strings.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

std::string PercentEncode(std::string_view text);
std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace platform
