#pragma once
// A player's answer to one permission.
#include <cstdint>

namespace Vantorel {

enum class ePermissionConsent : std::int32_t { Unset = 0, Given = 1, Denied = 2 };

}  // namespace Vantorel
