#pragma once
// The desktop attribution client: each tracked event goes to an outbox
// ("outbox-adjust.db") and from there, one request per event in the order tracked, to the
// service's server-to-server event intake (a form post with s2s=1, the app token, the event
// token, the installation's id as web_uuid, created_at_unix and the environment). A desktop
// learns no attribution, so CurrentAttribution() is always empty.
#include "platform/attribution/AttributionSdk.h"
#include "platform/outbox/DesktopClientOptions.h"

#include <memory>

namespace platform {

std::unique_ptr<AttributionSdk> CreateDesktopAttribution(DesktopClientOptions options);

}  // namespace platform
