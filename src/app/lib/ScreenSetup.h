#pragma once
// The screen the game sees: pixel size, DPI and safe area, from the window (or the
// off-screen frame) and the command line's phone mimicry.
#include <string>

namespace engine {
class ScreenInfo;
class Window;
class Input;
}  // namespace engine

namespace app {

struct SafeAreaInsets {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// "" (none), "notch" (a notched phone's top and bottom insets for that height), or pixel
// insets "left,right,top,bottom". False (logged) for anything else.
bool ParseSafeArea(const std::string& text, float screenHeight, SafeAreaInsets& out);

// Sizes from the window's drawable (pixels) and its display's DPI when known. Safe-area
// insets are applied when `safeArea` parses.
void ApplyWindowScreen(const engine::Window& window, const std::string& safeArea, engine::ScreenInfo& screen,
                       engine::Input& input);
// The same for runs without a window.
void ApplyHeadlessScreen(int width, int height, const std::string& safeArea, engine::ScreenInfo& screen,
                         engine::Input& input);

}  // namespace app
