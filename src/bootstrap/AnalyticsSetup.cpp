#include "engine/core/Log.h"
#include "bootstrap/AppFoundation.h"

namespace Vantorel {

// The social SDK and the analytics back ends arrive with the analytics layer; the full
// start-up calls these in this order once the terms are accepted.
void AppFoundation::InitFacebook() {
    engine::LogInfo("[AppFoundation | InitFacebook] No social SDK in this build; skipped");
}

void AppFoundation::InitAnalytics() {
    engine::LogInfo("[AppFoundation | InitAnalytics] No analytics back ends in this build; events go to the log");
}

}  // namespace Vantorel
