#pragma once
// The store bridge: opens another app's store page and this game's review page through the
// Android bridge class. On the desktop, where that class records calls only, the pages open
// in the browser (https only, see platform/url/OpenUrl.h).
#include "foundation/services/Service.h"
#include "platform/bridge/BridgeObject.h"

#include <memory>
#include <string>

namespace Vantorel {

class PlatformService final : public Service {
public:
    PlatformService();
    void OpenStorePage(const std::string& identifier);
    void ShowRateMeDialogue(const std::string& identifier);
    void PrepareStorePage(const std::string& /*identifier*/) {}
    bool CanShowNativeReviewPage() const { return false; }

private:
    std::unique_ptr<platform::BridgeObject> _platformService;
};

}  // namespace Vantorel
