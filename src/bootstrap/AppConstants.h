#pragma once
#include <cstdint>

struct AppConstants {
    // A suspension longer than this many seconds ends a play session.
    static constexpr std::int32_t kMinSignificantSuspendLength = 900;
};
