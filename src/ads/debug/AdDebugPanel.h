#pragma once
// Developer panel "Ads": shows an interstitial or a rewarded video on request, through the
// ad service as the game would (a preload first when none is loaded), to look at the
// network's creatives. Headless runs press its buttons with --press.
#include "engine/core/Component.h"

namespace engine {
class ComponentRegistry;
}

class AdDebugPanel final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

protected:
    void OnFrame() override;
    void OnImmediateGui(engine::ImmediateGui& gui) override;

private:
    enum class Wanted { None, Interstitial, RewardedVideo };
    Wanted _wanted = Wanted::None;
};
