/*
 * Builds each service's desktop client from the data folder and that service's build settings.
 * Options fills the two fields common to all three, the folder and the intake address. Each
 * factory then adds the credentials it reads for its service and moves the record into the
 * platform function of the same name.
 */
#include "analytics/backends/DesktopBackends.h"

#include "engine/system/DataFolder.h"
#include "platform/attribution/DesktopAttribution.h"
#include "platform/productanalytics/DesktopProductAnalytics.h"
#include "platform/social/DesktopSocial.h"
#include "util/BuildSettings.h"

namespace Vantorel {
namespace {

platform::DesktopClientOptions Options(const char* urlSetting) {
    platform::DesktopClientOptions options;
    options.dataFolder = engine::DataFolder();
    options.intakeUrl = util::BuildSetting(urlSetting);
    return options;
}

}  // namespace

std::unique_ptr<platform::AttributionSdk> CreateDesktopAttribution() {
    platform::DesktopClientOptions options = Options("attribution.eventUrl");
    options.token = util::BuildSetting("attribution.s2sAuthToken");
    return platform::CreateDesktopAttribution(std::move(options));
}

std::unique_ptr<platform::ProductAnalyticsSdk> CreateDesktopProductAnalytics() {
    // Only the folder and the address are set for this service; token and appId keep their
    // defaults.
    return platform::CreateDesktopProductAnalytics(Options("analytics.amplitudeUploadUrl"));
}

std::unique_ptr<platform::SocialSdk> CreateDesktopSocial() {
    platform::DesktopClientOptions options = Options("social.activitiesUrlTemplate");
    options.appId = util::BuildSetting("social.appId");
    options.token = util::BuildSetting("social.clientToken");
    return platform::CreateDesktopSocial(std::move(options));
}

}  // namespace Vantorel
