#pragma once
// A click on a posted reminder asks for the game to come to the front. The request may come
// from any thread; the windowed frame loop takes it on the main thread and raises its window
// (SDL_RaiseWindow). On Android the bridge's own tap handling opens the activity instead.
namespace platform {

void RequestBringToFront();
// True once per request since the last call.
bool TakeBringToFrontRequest();

}  // namespace platform
