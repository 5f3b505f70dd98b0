#pragma once
// The desktop clients of the three services, configured from the build settings.
#include "platform/attribution/AttributionSdk.h"
#include "platform/productanalytics/ProductAnalyticsSdk.h"
#include "platform/social/SocialSdk.h"

#include <memory>

namespace Vantorel {

std::unique_ptr<platform::AttributionSdk> CreateDesktopAttribution();
std::unique_ptr<platform::ProductAnalyticsSdk> CreateDesktopProductAnalytics();
std::unique_ptr<platform::SocialSdk> CreateDesktopSocial();

}  // namespace Vantorel
