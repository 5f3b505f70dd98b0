#pragma once
// Small steps the game's screens share: playing a state from its start and raising a
// game event on the registered hub.
#include "engine/anim/Animator.h"
#include "engine/core/Handle.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"

#include <string_view>

namespace screen_actions {

using Event = GameEventService::Event<>;

// On all layers, from the state's start; nothing without an animator.
inline void PlayFromStart(engine::Animator* animator, std::string_view state) {
    if (animator) animator->Play(state, engine::Animator::kAllLayers, 0);
}
inline void PlayFromStart(const engine::Handle<engine::Animator>& animator, std::string_view state) {
    PlayFromStart(animator.Get(), state);
}

inline GameEventService* EventHub() { return Vantorel::GetService<GameEventService>(); }

// Raises an event that carries nothing.
inline void Raise(Event GameEventService::*event) {
    if (GameEventService* hub = EventHub()) (hub->*event).Call(Vantorel::Patterns::Observer::CallbackData::Empty);
}

}  // namespace screen_actions
