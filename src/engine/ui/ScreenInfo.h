#pragma once
// The device's screen: pixel size, dots per inch and the safe area (the part not covered
// by notches or rounded corners). On desktop every value can be set to mimic a phone.
//
// Unset values fall back to the window (the input layer's screen size) or, headless, to
// 540x960 pixels; the safe area defaults to the whole screen.
//
// Reaching it: AttachTo makes it the engine's; ScreenInfo::Of(engine) is that one, or a
// built-in one with the defaults when the engine has none.
#include "engine/core/Handle.h"
#include "engine/ui/UiGeometry.h"

#include <optional>

namespace engine {

class Engine;

class ScreenInfo {
public:
    static constexpr float kHeadlessWidth = 540;
    static constexpr float kHeadlessHeight = 960;
    static constexpr float kDefaultDpi = 160;

    ScreenInfo();
    ~ScreenInfo();
    ScreenInfo(const ScreenInfo&) = delete;
    ScreenInfo& operator=(const ScreenInfo&) = delete;

    static const ScreenInfo& Of(const Engine& engine);
    // Becomes the engine's screen; its size falls back to the window of the engine's input.
    void AttachTo(Engine& engine);

    // Pixels; a non-positive size is refused with a log line.
    void SetPixelSize(float width, float height);
    void ClearPixelSize() { _size.reset(); }
    Vec2 PixelSize() const;
    float Width() const { return PixelSize().x; }
    float Height() const { return PixelSize().y; }

    void SetDpi(float dpi);
    float Dpi() const { return _dpi; }

    // Pixels, origin at the bottom-left. Clipped to the screen; an empty result is refused.
    void SetSafeArea(const UiRect& area);
    // Insets in pixels from each edge, as a notched phone reports them.
    void SetSafeAreaInsets(float left, float right, float top, float bottom);
    void ClearSafeArea() { _safeArea.reset(); }
    UiRect SafeArea() const;

private:
    std::optional<Vec2> _size;
    std::optional<UiRect> _safeArea;
    float _dpi = kDefaultDpi;
    Handle<Engine> _engine;
};

}  // namespace engine
