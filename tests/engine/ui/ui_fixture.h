#pragma once
// Shared by the UI tests: an engine on a virtual clock, a 1000x2000 pixel screen and a
// canvas at scale 1 (one canvas unit per pixel), and helpers that build rectangles.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace ui_test {

inline constexpr float kFrame = 1.0f / 60.0f;

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        screen.AttachTo(engine);
        screen.SetPixelSize(1000, 2000);
        canvasObject = &engine.CreateObject("Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        canvas = &canvasObject->AddComponent<engine::Canvas>();
    }

    // A rectangle placed by its anchors, pivot, anchored position and size delta.
    engine::RectTransform& MakeRect(const std::string& name, engine::Object* parent, engine::Vec2 anchorMin,
                                    engine::Vec2 anchorMax, engine::Vec2 pivot, engine::Vec2 position,
                                    engine::Vec2 sizeDelta) {
        engine::Object& object = engine.CreateObject(name, parent ? parent : canvasObject);
        auto& rt = object.AddComponent<engine::RectTransform>();
        rt.SetAnchors(anchorMin, anchorMax);
        rt.SetPivot(pivot);
        rt.SetAnchoredPosition(position);
        rt.SetSizeDelta(sizeDelta);
        return rt;
    }
    // A rectangle at (x, y) of size (w, h) in its parent's space, measured from the parent's bottom-left.
    engine::RectTransform& MakeBox(const std::string& name, engine::Object* parent, engine::UiRect r) {
        return MakeRect(name, parent, {0, 0}, {0, 0}, {0, 0}, {r.x, r.y}, {r.width, r.height});
    }
    engine::Image& MakeImage(const std::string& name, engine::Object* parent, engine::UiRect r) {
        return MakeBox(name, parent, r).GetObject().AddComponent<engine::Image>();
    }
    engine::EventSystem& MakeEventSystem() {
        auto& events = engine.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
        events.SetReadsInput(false);
        return events;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.RunFrame(kFrame);
    }

    engine::ScreenInfo screen;
    engine::VirtualClock clock;
    engine::Engine engine{engine::EngineConfig{.assetRoot = {}, .clock = &clock}};
    engine::Object* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};

inline void ExpectRect(const engine::UiRect& actual, const engine::UiRect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

// Bounds of a rectangle's corners in canvas units.
inline engine::UiRect CanvasBounds(const engine::RectTransform& rt) {
    const auto c = rt.CanvasCorners();
    return engine::UiRect::FromMinMax(c[0], c[2]);
}

}  // namespace ui_test
