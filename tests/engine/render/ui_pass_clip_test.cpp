// Clip rectangles become the scissor: nothing of a quad shows outside its clip.
#include "ui_pass_fixture.h"

#include "engine/ui/RectMask.h"
#include "engine/ui/UiDrawList.h"

namespace ui_pass_test {
namespace {


// Covers the whole 120x200 window, with corners running counter-clockwise from the bottom-left, so
// a pixel that stays blue can only be the work of the clip.
engine::UiQuad FullScreenQuad(engine::Color color, engine::UiRect clip) {
    engine::UiQuad quad;
    const float w = kWidth, h = kHeight;
    quad.vertices = {{{{0, 0}, {0, 0}}, {{w, 0}, {1, 0}}, {{w, h}, {1, 1}}, {{0, h}, {0, 1}}}};
    quad.color = color;
    quad.clip = clip;
    return quad;
}

// The clip is in window pixels from the bottom-left and may reach past the window; the name only
// labels failures.
struct ClipCase {
    const char* name;
    engine::UiRect clip;
};

TEST_F(UiPassTest, ScissorKeepsEachQuadInsideItsClip) {
    const ClipCase cases[] = {
        {"corner", {0, 0, 30, 20}},
        {"middle", {40, 70, 25, 35}},
        {"top edge", {10, 180, 100, 20}},
        {"partly off screen", {100, 150, 60, 90}},
    };
    for (const ClipCase& c : cases) {
        engine::UiDrawList list;
        list.Add(FullScreenQuad({1, 1, 0, 1}, c.clip));
        const engine::UiDrawList* lists[] = {&list};
        // The camera clears to blue again here, so yellow from the previous case cannot pass for
        // this one's.
        _engine->RunFrame(1.0f / 60.0f);
        _pass->Draw(lists);
        const Pixels frame = Grab();
        // The part off the window has no pixels to read: {100, 150, 60, 90} becomes {100, 150, 20,
        // 50}.
        const engine::UiRect r = engine::Intersect(c.clip, {0, 0, kWidth, kHeight});
        const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y);
        // XMax and YMax lie one past the last pixel: {40, 70, 25, 35} ends at column 64 and row
        // 104.
        const int x1 = static_cast<int>(r.XMax()) - 1, y1 = static_cast<int>(r.YMax()) - 1;
        EXPECT_TRUE(Near(At(frame, x0, y0), 255, 255, 0)) << c.name << " low corner " << Describe(At(frame, x0, y0));
        EXPECT_TRUE(Near(At(frame, x1, y1), 255, 255, 0)) << c.name << " high corner";
        // A neighbour is checked only if it lies in the window, because At gives zeros outside and
        // they would fail as background.
        if (x0 > 0) {
            EXPECT_TRUE(IsBackground(At(frame, x0 - 1, y0))) << c.name << " left of the clip";
        }
        if (y0 > 0) {
            EXPECT_TRUE(IsBackground(At(frame, x0, y0 - 1))) << c.name << " below the clip";
        }
        if (x1 < kWidth - 1) {
            EXPECT_TRUE(IsBackground(At(frame, x1 + 1, y1))) << c.name << " right of the clip";
        }
        if (y1 < kHeight - 1) {
            EXPECT_TRUE(IsBackground(At(frame, x1, y1 + 1))) << c.name << " above the clip";
        }
    }
}

// Both quads cover the window and differ in colour and clip alone, so the second draw call comes
// from the clip. Pixel (50, 50) lies between the clips 0..39 and 60..99.
TEST_F(UiPassTest, DifferentClipsInOneListAreSeparateBatches) {
    engine::UiDrawList list;
    list.Add(FullScreenQuad({1, 0, 0, 1}, {0, 0, 40, 40}));
    list.Add(FullScreenQuad({0, 1, 0, 1}, {60, 60, 40, 40}));
    const engine::UiDrawList* lists[] = {&list};
    _engine->RunFrame(1.0f / 60.0f);
    _pass->Draw(lists);
    const Pixels frame = Grab();
    EXPECT_TRUE(Near(At(frame, 20, 20), 255, 0, 0));
    EXPECT_TRUE(Near(At(frame, 80, 80), 0, 255, 0));
    EXPECT_TRUE(IsBackground(At(frame, 50, 50)));
    EXPECT_EQ(_pass->LastFrame().drawCalls, 2);
}

TEST_F(UiPassTest, RectMaskClipsItsChildren) {
    engine::RectTransform& viewport = Box("Viewport", {20, 20, 40, 40});
    viewport.GetObject().AddComponent<engine::RectMask>();
    // Placed from the viewport's corner at (20, 20), the child spans 10..109 on both axes. Only
    // 20..59 may show, so (15, 40) and (70, 70) would be green without the mask.
    AddImage({-10, -10, 100, 100}, {0, 1, 0, 1}, &viewport.GetObject());  // overflows the mask
    Frame();
    const Pixels frame = Grab();
    EXPECT_TRUE(Near(At(frame, 21, 21), 0, 255, 0)) << Describe(At(frame, 21, 21));
    EXPECT_TRUE(Near(At(frame, 58, 58), 0, 255, 0));
    EXPECT_TRUE(IsBackground(At(frame, 15, 40))) << "left of the mask: " << Describe(At(frame, 15, 40));
    EXPECT_TRUE(IsBackground(At(frame, 70, 70))) << "beyond the mask: " << Describe(At(frame, 70, 70));
}

}  // namespace
}  // namespace ui_pass_test
