/*
 * Feeds the screen's size, density and safe area to ScreenInfo, and the pointer's range to Input.
 * The windowed and the headless entry points differ in where the size comes from, then share one
 * path that parses the safe-area text and applies it. Both set the pixel size before the insets,
 * which are pixels of that same size.
 */
#include "app/lib/ScreenSetup.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "engine/ui/ScreenInfo.h"

#include <SDL.h>

#include <charconv>
#include <cmath>

namespace app {
namespace {

// A modern notched phone: the sensor housing and the home indicator, as fractions of height.
constexpr float kNotchTop = 0.05f;
constexpr float kNotchBottom = 0.035f;

void ApplySafeArea(const std::string& safeArea, float width, float height, engine::ScreenInfo& screen) {
    // Cleared first, so that insets from an earlier call do not survive when the text is empty or
    // does not parse.
    screen.ClearSafeArea();
    SafeAreaInsets insets;
    if (safeArea.empty() || !ParseSafeArea(safeArea, height, insets)) return;
    screen.SetSafeAreaInsets(insets.left, insets.right, insets.top, insets.bottom);
    engine::LogInfo("[App | Screen] Safe area {:.0f}x{:.0f} (insets left {:.0f}, right {:.0f}, top {:.0f}, bottom {:.0f})",
                    width - insets.left - insets.right, height - insets.top - insets.bottom, insets.left,
                    insets.right, insets.top, insets.bottom);
}

}  // namespace

bool ParseSafeArea(const std::string& text, float screenHeight, SafeAreaInsets& out) {
    if (text.empty()) {
        out = {};
        return true;
    }
    if (text == "notch") {
        // Rounded to whole pixels: a height of 2000 gives 100 at the top and 70 at the bottom.
        out = {0, 0, std::round(screenHeight * kNotchTop), std::round(screenHeight * kNotchBottom)};
        return true;
    }
    float values[4] = {0, 0, 0, 0};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    // Each pass reads one number and steps over its comma, so "0,0,100,70" fills left, right, top
    // and bottom in turn.
    for (int i = 0; i < 4; ++i) {
        const auto [next, error] = std::from_chars(at, end, values[i]);
        const bool last = i == 3;
        // from_chars also accepts "inf" and "nan", hence the finite check. The first three numbers
        // must be followed by a comma and the fourth by the end of the text, so "1,2,3" and
        // "1,2,3,4,5" both fail. `out` is left untouched on failure.
        if (error != std::errc{} || !std::isfinite(values[i]) || values[i] < 0 ||
            (last ? next != end : (next == end || *next != ','))) {
            engine::LogWarning("[App | Screen] Ignoring --safe-area '{}': expected 'notch' or left,right,top,bottom", text);
            return false;
        }
        at = last ? next : next + 1;
    }
    out = {values[0], values[1], values[2], values[3]};
    return true;
}

void ApplyWindowScreen(const engine::Window& window, const std::string& safeArea, engine::ScreenInfo& screen,
                       engine::Input& input) {
    // On a high-density display the drawable can have more pixels than the window has units, so
    // the two sizes are kept apart.
    const engine::PixelSize pixels = window.DrawableSize();
    const engine::PixelSize units = window.Size();
    screen.SetPixelSize(static_cast<float>(pixels.width), static_cast<float>(pixels.height));
    float ddpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window.Native());
    // When SDL can't name the display or its density, the screen keeps the DPI it already had.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) screen.SetDpi(ddpi);
    input.SetScreenSize(units.width, units.height);  // SDL reports the pointer in screen units
    ApplySafeArea(safeArea, static_cast<float>(pixels.width), static_cast<float>(pixels.height), screen);
}

// With no window, one size serves as both pixels and pointer units, and the DPI is left alone.
void ApplyHeadlessScreen(int width, int height, const std::string& safeArea, engine::ScreenInfo& screen,
                         engine::Input& input) {
    screen.SetPixelSize(static_cast<float>(width), static_cast<float>(height));
    input.SetScreenSize(width, height);
    ApplySafeArea(safeArea, static_cast<float>(width), static_cast<float>(height), screen);
}

}  // namespace app
