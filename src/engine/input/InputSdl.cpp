// SDL events as input events: the same queue the script uses.
#include "engine/input/Input.h"

#include <SDL.h>

namespace engine {
namespace {

// Writes key only when it returns true. The match is on keycodes, which follow the keyboard
// layout, not the physical key position.
bool KeyOf(SDL_Keycode code, Key& key) {
    switch (code) {
        case SDLK_LEFT: key = Key::Left; return true;
        case SDLK_RIGHT: key = Key::Right; return true;
        case SDLK_UP: key = Key::Up; return true;
        case SDLK_DOWN: key = Key::Down; return true;
        case SDLK_a: key = Key::A; return true;
        case SDLK_d: key = Key::D; return true;
        case SDLK_w: key = Key::W; return true;
        case SDLK_s: key = Key::S; return true;
        case SDLK_SPACE: key = Key::Space; return true;
        case SDLK_RETURN: key = Key::Return; return true;
        case SDLK_ESCAPE: key = Key::Escape; return true;
        case SDLK_AC_BACK: key = Key::Back; return true;
        case SDLK_BACKQUOTE: key = Key::Backquote; return true;
        default: return false;
    }
}

}  // namespace

// Positions are converted as events arrive, so a later resize does not alter those already queued.
// True means the event is of an input type, even if nothing was queued for it.
bool Input::HandleSdlEvent(const SDL_Event& event) {
    // SDL's window origin is the top-left; ours is the bottom-left.
    const auto fromWindow = [this](int x, int y) { return Vec2{static_cast<float>(x), _screen.y - static_cast<float>(y)}; };
    // SDL gives finger positions as fractions of the window: on 800x600, (0.25, 0.25) becomes
    // (200, 450). Both conversions need the screen size set beforehand.
    const auto fromFinger = [this](float x, float y) { return Vec2{x * _screen.x, (1.0f - y) * _screen.y}; };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events too; their mouse copies would count twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return true;
            // In a 600-pixel-high window, a click at y = 100 from the top becomes 500 from the
            // bottom.
            const Vec2 at = fromWindow(event.button.x, event.button.y);
            Queue({event.type == SDL_MOUSEBUTTONDOWN ? EventKind::PointerDown : EventKind::PointerUp, Key::Count, -1, at});
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                Queue({EventKind::PointerMove, Key::Count, -1, fromWindow(event.motion.x, event.motion.y)});
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const EventKind kind = event.type == SDL_FINGERDOWN   ? EventKind::TouchBegan
                                   : event.type == SDL_FINGERUP ? EventKind::TouchEnded
                                                                : EventKind::TouchMoved;
            // The finger id is kept so that later moves and the lift find the same touch.
            Queue({kind, Key::Count, static_cast<std::int64_t>(event.tfinger.fingerId),
                   fromFinger(event.tfinger.x, event.tfinger.y)});
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Key key = Key::Count;
            // Repeats are dropped here so that a held key does not fill the queue.
            if (event.key.repeat || !KeyOf(event.key.keysym.sym, key)) return true;
            Queue({event.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp, key, -1, {}});
            return true;
        }
        case SDL_WINDOWEVENT:
            // Takes effect at once instead of being queued, so the next event already converts
            // with the new size. The false result marks it as no input event.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SetScreenSize(event.window.data1, event.window.data2);
            return false;
        default: return false;
    }
}

}  // namespace engine
