// The desktop's ad-mediation SDK is the test network (Android and iOS builds compile their
// vendor bindings instead; see MediationSdk.h).
#include "platform/mediation/MediationSdk.h"

#include "platform/mediation/TestAdNetwork.h"

namespace platform {

std::unique_ptr<MediationSdk> CreateMediationSdk() { return CreateTestAdNetwork(); }

}  // namespace platform
