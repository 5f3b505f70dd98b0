/*
 * Answers how large the screen is and which part of it is usable, from set values or fallbacks.
 * The size is looked up on each read, so it follows the input's window until one is set. The safe
 * area is clipped both when stored and when read. AttachTo registers the object with the engine,
 * and destruction undoes that.
 */
#include "engine/ui/ScreenInfo.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {

ScreenInfo::ScreenInfo() = default;

ScreenInfo::~ScreenInfo() {
    // Another ScreenInfo may have been attached since, and must stay the engine's.
    if (Engine* engine = _engine.Get(); engine && engine->Screen() == this) engine->SetScreen(nullptr);
}

const ScreenInfo& ScreenInfo::Of(const Engine& engine) {
    if (const ScreenInfo* screen = engine.Screen()) return *screen;
    static const ScreenInfo defaults;  // never attached, never changed
    return defaults;
}

void ScreenInfo::AttachTo(Engine& engine) {
    _engine = &engine;
    engine.SetScreen(this);
}

void ScreenInfo::SetPixelSize(float width, float height) {
    // Written as a negation so that NaN is refused too.
    if (!(width > 0) || !(height > 0)) {
        LogWarning("[UI | ScreenInfo] refused screen size {}x{}; keeping {}x{}", width, height, Width(), Height());
        return;
    }
    _size = Vec2{width, height};
}

Vec2 ScreenInfo::PixelSize() const {
    if (_size) return *_size;
    if (const Input* input = _engine ? _engine->Input() : nullptr) {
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
        // Unlike a refused size, a refused area also drops the one set before.
        _safeArea.reset();
        return;
    }
    _safeArea = clipped;
}

void ScreenInfo::SetSafeAreaInsets(float left, float right, float top, float bottom) {
    const Vec2 size = PixelSize();
    // On 540x960, a top of 40 and a bottom of 20 give a rectangle at y 20, 900 high.
    SetSafeArea({left, bottom, size.x - left - right, size.y - top - bottom});
}

UiRect ScreenInfo::SafeArea() const {
    const Vec2 size = PixelSize();
    const UiRect full{0, 0, size.x, size.y};
    // The screen may have shrunk since the area was stored.
    return _safeArea ? Intersect(*_safeArea, full) : full;
}

}  // namespace engine
