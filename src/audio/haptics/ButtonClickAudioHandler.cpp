/*
 * Connects a button's click to one sound effect, named by a registered field. The first tick
 * subscribes to the button on the same object, each click then asks the service registry for the
 * audio service, and destruction ends the subscription.
 */
#include "audio/haptics/ButtonClickAudioHandler.h"

#include "audio/service/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "foundation/services/ServiceManager.h"

void ButtonClickAudioHandler::Register(engine::ComponentRegistry& registry) {
    registry.Register<ButtonClickAudioHandler>("ButtonClickAudioHandler")
        .Field("_onClickSoundEffect", &ButtonClickAudioHandler::_onClickSoundEffect)
        .Method("OnClick", &ButtonClickAudioHandler::OnClick);
}

void ButtonClickAudioHandler::OnFirstTick() {
    engine::Button* const button = GetComponent<engine::Button>();
    // Without a button nothing is subscribed, but OnClick can still be called directly or through
    // its registered name.
    if (!button) {
        engine::LogWarning("[ButtonClickAudioHandler | Start] '{}' has no button", GetObject().Name());
        return;
    }
    _click = button->OnClick().Subscribe<&ButtonClickAudioHandler::OnClick>(this);
}

// The subscription calls back into this object, so it must not outlive it.
void ButtonClickAudioHandler::OnDestroy() { _click.Reset(); }

void ButtonClickAudioHandler::OnClick() {
    // Looked up on each click, without creating a registry: the service may come later.
    Vantorel::ServiceManager* const registry = Vantorel::ServiceManager::Instance();
    // With no registry or no audio service yet, the click is silent and the next one looks again.
    if (auto* audio = registry ? registry->GetService<Vantorel::AudioService>() : nullptr)
        audio->PlaySoundEffect(_onClickSoundEffect, 0, false);
}
