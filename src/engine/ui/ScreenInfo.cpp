#include "engine/ui/ScreenInfo.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <vector>

namespace engine {
namespace {
// Live instances in construction order; the last is current.
std::vector<ScreenInfo*>& LiveScreens() {
    static std::vector<ScreenInfo*> screens;
    return screens;
}
}  // namespace

ScreenInfo::ScreenInfo() { LiveScreens().push_back(this); }

ScreenInfo::~ScreenInfo() { std::erase(LiveScreens(), this); }

ScreenInfo& ScreenInfo::Current() {
    if (!LiveScreens().empty()) return *LiveScreens().back();
    static ScreenInfo fallback;  // lives to the end of the process, so it stays current from here on
    return fallback;
}

void ScreenInfo::SetPixelSize(float width, float height) {
    if (!(width > 0) || !(height > 0)) {
        LogWarning("[UI | ScreenInfo] refused screen size {}x{}; keeping {}x{}", width, height, Width(), Height());
        return;
    }
    _size = Vec2{width, height};
}

Vec2 ScreenInfo::PixelSize() const {
    if (_size) return *_size;
    if (const Input* input = Input::Current()) {
        const Vec2 window = input->ScreenSize();
        if (window.x > 0 && window.y > 0) return window;
    }
    return {kHeadlessWidth, kHeadlessHeight};
}

void ScreenInfo::SetDpi(float dpi) {
    if (!(dpi > 0)) {
        LogWarning("[UI | ScreenInfo] refused dots per inch {}; keeping {}", dpi, _dpi);
        return;
    }
    _dpi = dpi;
}

void ScreenInfo::SetSafeArea(const UiRect& area) {
    const Vec2 size = PixelSize();
    const UiRect clipped = Intersect(area, {0, 0, size.x, size.y});
    if (!(clipped.width > 0) || !(clipped.height > 0)) {
        LogWarning("[UI | ScreenInfo] refused safe area ({}, {}, {}x{}); using the whole screen", area.x, area.y,
                   area.width, area.height);
        _safeArea.reset();
        return;
    }
    _safeArea = clipped;
}

void ScreenInfo::SetSafeAreaInsets(float left, float right, float top, float bottom) {
    const Vec2 size = PixelSize();
    SetSafeArea({left, bottom, size.x - left - right, size.y - top - bottom});
}

UiRect ScreenInfo::SafeArea() const {
    const Vec2 size = PixelSize();
    const UiRect full{0, 0, size.x, size.y};
    return _safeArea ? Intersect(*_safeArea, full) : full;
}

}  // namespace engine
