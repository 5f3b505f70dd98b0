#include "engagement/platform/PlatformService.h"

namespace Vantorel {

PlatformService::PlatformService() : _platformService(platform::CreateBridgeObject("PlatformService")) {}

void PlatformService::OpenStorePage(const std::string& identifier) {
    _platformService->Call("openStorePage", {identifier});
}

void PlatformService::ShowRateMeDialogue(const std::string& identifier) {
    _platformService->Call("openReviewPage", {identifier});
}

}  // namespace Vantorel
