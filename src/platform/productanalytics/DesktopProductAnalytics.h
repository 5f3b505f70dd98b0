#pragma once
// The desktop product-analytics client: events go to an outbox ("outbox-amplitude.db") and
// from there to the service's HTTP batch intake ({"api_key", "events": [...]} as JSON), each
// with the installation's device id, a millisecond time, an insert id for de-duplication on
// retries, the session start as session id, and the user properties set so far.
#include "platform/outbox/DesktopClientOptions.h"
#include "platform/productanalytics/ProductAnalyticsSdk.h"

#include <memory>

namespace platform {

std::unique_ptr<ProductAnalyticsSdk> CreateDesktopProductAnalytics(DesktopClientOptions options);

}  // namespace platform
