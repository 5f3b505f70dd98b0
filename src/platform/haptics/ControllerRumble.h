#pragma once
// Rumbles the first connected game controller through SDL. The controller subsystem is
// started on first use (not at construction, so services made in tests never touch it) and
// stopped again with the object.
#include "platform/haptics/HapticsBridge.h"

struct _SDL_GameController;

namespace platform {

class ControllerRumble {
public:
    ControllerRumble() = default;
    ~ControllerRumble();
    ControllerRumble(const ControllerRumble&) = delete;
    ControllerRumble& operator=(const ControllerRumble&) = delete;

    // False when nothing rumbled (no controller, no rumble motor, nothing to play).
    bool Rumble(const RumbleStrength& strength);

private:
    _SDL_GameController* FindController();

    bool _started = false;
    bool _unavailable = false;  // the subsystem could not start: never tried again
    _SDL_GameController* _controller = nullptr;
};

}  // namespace platform
