/*
 * Gives the configuration an exact, case-sensitive search in a list of names, and the enum names
 * that logs and reports print.
 */
#include "analytics/router/AnalyticsConfig.h"

#include <algorithm>

namespace Vantorel {

bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::string_view ToString(TrackingOption option) {
    switch (option) {
        case TrackingOption::eDisabled: return "eDisabled";
        case TrackingOption::eNone: return "eNone";
        case TrackingOption::eVital: return "eVital";
        case TrackingOption::eAll: return "eAll";
    }
    // Reached only by a value outside the enumerators, which then reads as disabled.
    return "eDisabled";
}

std::string_view ToString(eEnvironment environment) {
    return environment == eEnvironment::eProduction ? "eProduction" : "eSandbox";
}

}  // namespace Vantorel
