/*
 * Sends each store or review request to the bridge object first; outside Android the page is then
 * opened through its address as well.
 */
#include "engagement/platform/PlatformService.h"

#include "engine/core/Log.h"
#include "platform/url/OpenUrl.h"
#include "util/BuildSettings.h"

#include <algorithm>
#include <cctype>

namespace Vantorel {
namespace {

// An Android package name: letters, digits, '_' and '.', nothing that could bend an address.
bool IsPackageName(const std::string& identifier) {
    // all_of is true for an empty range, hence the separate check. The cast matters because
    // isalnum is undefined for negative char values.
    return !identifier.empty() && std::all_of(identifier.begin(), identifier.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_';
    });
}

}  // namespace

PlatformService::PlatformService() : _platformService(platform::CreateBridgeObject("PlatformService")) {}

void PlatformService::OpenStorePage(const std::string& identifier) {
    _platformService->Call("openStorePage", {identifier});
#if !defined(__ANDROID__)
    if (!IsPackageName(identifier)) {
        engine::LogWarning("[PlatformService | OpenStorePage] '{}' is not a package name; no page opened", identifier);
        return;
    }
    platform::OpenUrl(util::BuildSetting("store.pageUrlPrefix") + identifier);
#endif
}

void PlatformService::ShowRateMeDialogue(const std::string& identifier) {
    _platformService->Call("openReviewPage", {identifier});
#if !defined(__ANDROID__)
    // Here the identifier is already a whole address, so it gets neither the prefix nor the
    // package-name check.
    platform::OpenUrl(identifier);
#endif
}

}  // namespace Vantorel
