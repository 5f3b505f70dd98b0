#pragma once
// Plays a click sound through the audio service when its button is clicked. The audio
// service's sound switch mutes it; the player's preferences are not consulted here.
#include "engine/core/Component.h"
#include "engine/core/Subscription.h"

#include <string>

namespace engine {
class Button;
class ComponentRegistry;
}  // namespace engine

class ButtonClickAudioHandler final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    void OnClick();

    std::string _onClickSoundEffect;

protected:
    // Joined once, before the first tick, so hiding and showing the button adds nothing.
    void OnFirstTick() override;
    void OnDestroy() override;

private:
    engine::Subscription _click;
};
