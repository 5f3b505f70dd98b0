// Canvas scale factors, the screen's safe area and canvas ordering.
#include "ui_fixture.h"

#include "engine/core/Log.h"
#include "engine/ui/CanvasScaler.h"

#include <cmath>
#include <vector>

namespace ui_test {
namespace {

using engine::UiRect;
using engine::Vec2;

class CanvasTest : public UiTest {};

TEST_F(CanvasTest, ScalerBlendsWidthAndHeightRatiosToTheReference) {
    auto& scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler.SetReferenceResolution({1080, 1920});
    struct Case {
        Vec2 screen;
        float match;
        float expected;
    };
    const Case cases[] = {
        {{540, 960}, 0.5f, 0.5f},             // the headless window: half the reference
        {{1080, 1920}, 0.3f, 1.0f},           // the reference itself
        {{1080, 2400}, 0.0f, 1.0f},           // tall phone, width decides
        {{1080, 2400}, 1.0f, 1.25f},          // tall phone, height decides
        {{1080, 2400}, 0.5f, std::sqrt(1.25f)},  // halfway in log space: the geometric mean
        {{1440, 2560}, 0.5f, 4.0f / 3.0f},
    };
    for (const Case& c : cases) {
        screen.SetPixelSize(c.screen.x, c.screen.y);
        scaler.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
        EXPECT_NEAR(canvas->Size().x, c.screen.x / c.expected, 1e-2f);
        EXPECT_NEAR(canvas->Size().y, c.screen.y / c.expected, 1e-2f);
    }

    // Disabled, the canvas falls back to its own factor.
    scaler.SetEnabled(false);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
}

TEST_F(CanvasTest, ScreenDefaultsAndRefusals) {
    engine::Engine bare;
    EXPECT_FLOAT_EQ(engine::ScreenInfo::Of(bare).Width(), engine::ScreenInfo::kHeadlessWidth) << "no screen: defaults";
    engine::ScreenInfo fresh;
    fresh.AttachTo(bare);
    EXPECT_EQ(&engine::ScreenInfo::Of(bare), &fresh);
    EXPECT_EQ(fresh.PixelSize(), (Vec2{540, 960}));
    ExpectRect(fresh.SafeArea(), {0, 0, 540, 960}, "default safe area is the whole screen");

    engine::MemoryLogSink log;
    fresh.SetPixelSize(0, 100);
    fresh.SetDpi(-3);
    fresh.SetSafeArea({600, 0, 10, 10});  // entirely off the screen
    EXPECT_EQ(fresh.PixelSize(), (Vec2{540, 960}));
    EXPECT_FLOAT_EQ(fresh.Dpi(), engine::ScreenInfo::kDefaultDpi);
    ExpectRect(fresh.SafeArea(), {0, 0, 540, 960}, "after a refused safe area");
    EXPECT_EQ(log.Entries().size(), 3u);
}

TEST_F(CanvasTest, SafeAreaOfANotchedScreenLaysOutAnchoredContent) {
    screen.SetPixelSize(1080, 2400);
    screen.SetSafeAreaInsets(0, 0, 120, 60);  // a notch at the top, a gesture bar at the bottom
    const UiRect safe = screen.SafeArea();
    ExpectRect(safe, {0, 60, 1080, 2220}, "safe area");
    auto& scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler.SetMatchWidthOrHeight(1);  // scale 1.25

    // Content anchored to the safe area, as the game's canvas fitting does it.
    engine::RectTransform& area = MakeRect("SafeArea", nullptr, {safe.x / 1080, safe.y / 2400},
                                           {safe.XMax() / 1080, safe.YMax() / 2400}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    const auto world = area.WorldCorners();  // screen pixels
    ExpectRect(UiRect::FromMinMax(world[0], world[2]), safe, "safe-area rectangle on screen");

    screen.ClearSafeArea();
    ExpectRect(screen.SafeArea(), {0, 0, 1080, 2400}, "cleared");
}

TEST_F(CanvasTest, RootCanvasesSortBackToFrontAndNestedCanvasesBelongToTheirParent) {
    auto make = [&](const char* name, int order, engine::Object* parent = nullptr) {
        engine::Object& object = engine.CreateObject(name, parent);
        auto& c = object.AddComponent<engine::Canvas>();
        c.SetSortOrder(order);
        return &c;
    };
    engine::Canvas* front = make("Front", 10);
    engine::Canvas* back = make("Back", -5);
    engine::Canvas* nested = make("Nested", 99, &front->GetObject());
    engine::Canvas* hidden = make("Hidden", 0);
    hidden->GetObject().SetActive(false);

    std::vector<engine::Canvas*> out;
    engine::Canvas::CollectRootCanvases(engine, out);
    EXPECT_EQ(out, (std::vector<engine::Canvas*>{back, canvas, front}));
    EXPECT_FALSE(nested->IsRoot());

    // Another engine's canvases are not this engine's.
    engine::Engine other;
    other.CreateObject("OtherCanvas").AddComponent<engine::Canvas>();
    engine::Canvas::CollectRootCanvases(engine, out);
    EXPECT_EQ(out.size(), 3u);
}

}  // namespace
}  // namespace ui_test
