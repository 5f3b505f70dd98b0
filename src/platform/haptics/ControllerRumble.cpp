#include "platform/haptics/ControllerRumble.h"

#include <SDL2/SDL.h>

namespace platform {

ControllerRumble::~ControllerRumble() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

_SDL_GameController* ControllerRumble::FindController() {
    if (unavailable_) return nullptr;
    if (!started_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            unavailable_ = true;
            return nullptr;
        }
        started_ = true;
    }
    if (controller_ && SDL_GameControllerGetAttached(controller_)) return controller_;
    if (controller_) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    SDL_GameControllerUpdate();  // notices controllers plugged in since the last look
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count && !controller_; ++i)
        if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
    return controller_;
}

bool ControllerRumble::Rumble(const RumbleStrength& strength) {
    if (strength.milliseconds == 0) return false;
    _SDL_GameController* const controller = FindController();
    return controller &&
           SDL_GameControllerRumble(controller, strength.lowFrequency, strength.highFrequency, strength.milliseconds) == 0;
}

}  // namespace platform
