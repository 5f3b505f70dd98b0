#pragma once
// How far a back end takes part in analytics, the attribution environment and when the
// remote kill switch is asked. 32-bit values, as stored and compared.
#include <cstdint>
#include <string_view>

namespace Vantorel {

enum class TrackingOption : std::int32_t { eDisabled = 0, eNone = 1, eVital = 2, eAll = 3 };
enum class eEnvironment : std::int32_t { eSandbox = 0, eProduction = 1 };
enum class AmplitudeKillSwitchQueryRule : std::int32_t { eNever = 0, eOncerPerSession = 1, eOncerPerAppStart = 2 };

// Member names, as the debug reports and the log show them.
std::string_view ToString(TrackingOption option);
std::string_view ToString(eEnvironment environment);

}  // namespace Vantorel
