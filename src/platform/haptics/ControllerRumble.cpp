/*
 * Each rumble request first finds a usable controller and then plays on it. The open handle is
 * kept between requests and replaced once its device is detached, while a failed subsystem start
 * is remembered so that later requests give up at once.
 */
#include "platform/haptics/ControllerRumble.h"

#include <SDL2/SDL.h>

namespace platform {

ControllerRumble::~ControllerRumble() {
    // The handle must be closed while the subsystem it came from is still running, so the
    // subsystem stops last. Either step is skipped if it was never needed.
    if (_controller) SDL_GameControllerClose(_controller);
    if (_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

_SDL_GameController* ControllerRumble::FindController() {
    if (_unavailable) return nullptr;
    if (!_started) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            _unavailable = true;
            return nullptr;
        }
        _started = true;
    }
    if (_controller && SDL_GameControllerGetAttached(_controller)) return _controller;
    if (_controller) {
        SDL_GameControllerClose(_controller);
        _controller = nullptr;
    }
    SDL_GameControllerUpdate();  // notices controllers plugged in since the last look
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count && !_controller; ++i)
        if (SDL_IsGameController(i)) _controller = SDL_GameControllerOpen(i);
    return _controller;
}

bool ControllerRumble::Rumble(const RumbleStrength& strength) {
    if (strength.milliseconds == 0) return false;
    _SDL_GameController* const controller = FindController();
    return controller &&
           SDL_GameControllerRumble(controller, strength.lowFrequency, strength.highFrequency, strength.milliseconds) == 0;
}

}  // namespace platform
