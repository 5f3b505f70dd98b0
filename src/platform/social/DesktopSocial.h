#pragma once
// The desktop social app-events client: events go to an outbox ("outbox-facebook.db") and
// from there to the app's activities intake as one form post per batch (event=
// CUSTOM_APP_EVENTS, custom_events as a JSON array of {_eventName, _logTime, parameters...},
// the installation's anonymous id, tracking flags and the app's client token). Initialising
// needs no network: the completion comes on the next Pump.
#include "platform/outbox/DesktopClientOptions.h"
#include "platform/social/SocialSdk.h"

#include <memory>

namespace platform {

std::unique_ptr<SocialSdk> CreateDesktopSocial(DesktopClientOptions options);

}  // namespace platform
