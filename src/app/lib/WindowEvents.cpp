/*
 * Drains SDL's event queue once per call and passes each event to the engine, the screen, the
 * overlay or the input. Afterwards it answers a pending request to bring the window to the front.
 * A quit or close only clears the result, so the events behind it are still handled.
 */
#include "app/lib/WindowEvents.h"

#include "app/lib/ScreenSetup.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/imgui/ImGuiOverlay.h"
#include "engine/render/Window.h"
#include "platform/notifications/BringToFront.h"

#include <SDL.h>

namespace app {

bool PumpWindowEvents(const WindowEventTargets& targets) {
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            open = false;
            continue;
        }
        if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: targets.engine.QueueFocusChange(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: targets.engine.QueueFocusChange(false); break;
                case SDL_WINDOWEVENT_MINIMIZED: targets.engine.QueuePauseChange(true); break;
                case SDL_WINDOWEVENT_RESTORED: targets.engine.QueuePauseChange(false); break;
                // SDL sends this for size changes made by the program as well as by the user, so
                // the screen and pointer sizes follow both.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    ApplyWindowScreen(targets.window, targets.safeArea, targets.screen, targets.input);
                    break;
                case SDL_WINDOWEVENT_CLOSE: open = false; break;
                default: break;
            }
        }
        // The overlay is offered window events too, but Input gets only other events, and only
        // those the overlay has not claimed.
        const bool claimed = targets.overlay && targets.overlay->HandleSdlEvent(event);
        if (!claimed && event.type != SDL_WINDOWEVENT) targets.input.HandleSdlEvent(event);
    }
    // A click on a posted reminder.
    if (platform::TakeBringToFrontRequest()) {
        SDL_Window* window = targets.window.Native();
        // Raising does not bring back a minimised window, so it is restored first.
        if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window);
        SDL_RaiseWindow(window);
    }
    return open;
}

}  // namespace app
