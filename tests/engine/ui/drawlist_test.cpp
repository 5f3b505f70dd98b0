// The draw list: order, colours, textures, fills, clipping and no allocation for a static UI.
#include "ui_fixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "support/CountingAllocator.h"

namespace ui_test {
namespace {

using engine::UiRect;

// Builds small widget trees on the fixture's canvas, asks it for a draw list and compares the
// quads with values worked out by hand: order, colour, texture, clip rectangle and texture
// coordinates. Geometry checks go through QuadBounds, which reduces a quad to its bounding
// rectangle. Expected positions are in screen pixels, so the canvas scale matters wherever a test
// changes it. The two allocation tests first run their work to warm up storage and only then open
// an AllocationScope, so the count covers the steady state alone.
class DrawListTest : public UiTest {};

// Starts both corners at the first vertex and widens them over all of them, so vertex order and
// shape don't matter. Starting from zero would be wrong: a quad spanning x 150 to 200 would then
// report 0 to 200.
UiRect QuadBounds(const engine::UiQuad& q) {
    engine::Vec2 lo = q.vertices[0].position, hi = lo;
    for (const auto& v : q.vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
    }
    return UiRect::FromMinMax(lo, hi);
}

TEST_F(DrawListTest, QuadsComeInHierarchyOrderInScreenPixels) {
    // With two pixels per unit the child at (10, 10) sized 20x20 must come out at (20, 20) sized
    // 40x40.
    canvas->SetScaleFactor(2);
    engine::Image& back = MakeImage("Back", nullptr, {0, 0, 100, 100});
    engine::Image& child = MakeImage("Child", &back.GetObject(), {10, 10, 20, 20});
    engine::Image& front = MakeImage("Front", nullptr, {50, 50, 10, 10});
    engine::Image& hidden = MakeImage("Hidden", nullptr, {0, 0, 5, 5});
    hidden.GetObject().SetActive(false);
    back.SetColor({1, 0, 0, 1});
    child.SetColor({0, 1, 0, 1});
    front.SetColor({0, 0, 1, 1});
    front.SetSprite("textures/ui/star.png");

    const auto& list = canvas->BuildDrawList();
    // An ASSERT, because the lines below index the first three quads. Four images were made; the
    // inactive one gives no quad.
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(list.Quads()[0].color, back.GetColor());
    // A parent comes before its child, and the child before the parent's next sibling, so later
    // quads paint over earlier ones.
    EXPECT_EQ(list.Quads()[1].color, child.GetColor());
    EXPECT_EQ(list.Quads()[2].color, front.GetColor());
    ExpectRect(QuadBounds(list.Quads()[1]), {20, 20, 40, 40}, "child in pixels");
    ExpectRect(list.Quads()[0].clip, {0, 0, 1000, 2000}, "unclipped: the screen");
    // An image without a sprite gets texture index 0; one with a sprite gets an index that the
    // list's Texture() resolves.
    EXPECT_EQ(list.Quads()[0].texture, 0u);
    const auto* sprite = list.Texture(list.Quads()[2].texture);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sprite, "textures/ui/star.png");
    // Vertex 2 is the corner diagonally opposite vertex 0, so an unfilled image ends at texture
    // coordinate (1, 1) there.
    EXPECT_EQ(list.Quads()[2].vertices[2].uv, (engine::Vec2{1, 1}));
}

TEST_F(DrawListTest, FilledImagesShowTheirFillAmount) {
    engine::Image& bar = MakeImage("Bar", nullptr, {0, 0, 200, 100});
    bar.SetImageType(engine::Image::Type::Filled);
    bar.SetFillAmount(0.25f);
    struct Case {
        engine::Image::FillMethod method;
        int origin;
        UiRect expected;
        float uvWidth, uvHeight;
    };
    // A quarter of 200x100 is 50 wide or 25 high. Origin 0 fills from the left or bottom edge;
    // origin 1 starts from the opposite one, which gives x = 200 - 50 = 150 and y = 100 - 25 = 75.
    const Case cases[] = {
        {engine::Image::FillMethod::Horizontal, 0, {0, 0, 50, 100}, 0.25f, 1},
        {engine::Image::FillMethod::Horizontal, 1, {150, 0, 50, 100}, 0.25f, 1},
        {engine::Image::FillMethod::Vertical, 0, {0, 0, 200, 25}, 1, 0.25f},
        {engine::Image::FillMethod::Vertical, 1, {0, 75, 200, 25}, 1, 0.25f},
    };
    for (const Case& c : cases) {
        bar.SetFillMethod(c.method);
        bar.SetFillOrigin(c.origin);
        const auto& list = canvas->BuildDrawList();
        ASSERT_EQ(list.Size(), 1u);
        ExpectRect(QuadBounds(list.Quads()[0]), c.expected, "fill");
        // The texture is cropped with the geometry, not squeezed into it: a quarter-wide bar spans
        // a quarter of the texture's width and its full height.
        EXPECT_NEAR(list.Quads()[0].vertices[2].uv.x - list.Quads()[0].vertices[0].uv.x, c.uvWidth, 1e-5f);
        EXPECT_NEAR(list.Quads()[0].vertices[2].uv.y - list.Quads()[0].vertices[0].uv.y, c.uvHeight, 1e-5f);
    }

    // Radial: a quarter from the bottom, clockwise, covers the bottom-left quadrant.
    bar.SetFillMethod(engine::Image::FillMethod::Radial360);
    bar.SetFillOrigin(0);
    const auto& radial = canvas->BuildDrawList();
    ASSERT_EQ(radial.Size(), 2u);  // two 45-degree segments
    // Neither segment covers the quadrant's bounds by definition, so both bounding boxes are
    // merged before the comparison with the 100x50 quarter of the 200x100 bar.
    UiRect all = QuadBounds(radial.Quads()[0]);
    const UiRect second = QuadBounds(radial.Quads()[1]);
    all = UiRect::FromMinMax({std::min(all.x, second.x), std::min(all.y, second.y)},
                             {std::max(all.XMax(), second.XMax()), std::max(all.YMax(), second.YMax())});
    ExpectRect(all, {0, 0, 100, 50}, "quarter sweep");

    // An empty fill must leave no quad at all, not one of zero size.
    bar.SetFillAmount(0);
    EXPECT_EQ(canvas->BuildDrawList().Size(), 0u);
}

TEST_F(DrawListTest, MasksClipTheirSubtreeAndInvisibleThingsAreLeftOut) {
    engine::Image& view = MakeImage("View", nullptr, {100, 100, 200, 200});
    view.GetObject().AddComponent<engine::RectMask>();
    // Twice as wide as the view, so it overhangs the mask. The check below reads the clip
    // rectangle stored with the quad, not its vertices.
    MakeImage("Inside", &view.GetObject(), {0, 0, 400, 50});
    engine::Image& faded = MakeImage("Faded", nullptr, {0, 0, 10, 10});
    // Zero alpha drops the image from the list, which is why three images give two quads.
    faded.GetObject().AddComponent<engine::CanvasGroup>().SetAlpha(0);

    const auto& list = canvas->BuildDrawList();
    ASSERT_EQ(list.Size(), 2u);
    ExpectRect(list.Quads()[0].clip, {0, 0, 1000, 2000}, "the mask itself is not clipped by itself");
    ExpectRect(list.Quads()[1].clip, {100, 100, 200, 200}, "the child is clipped to the mask");
}

TEST_F(DrawListTest, StaticUiAllocatesNothingPerFrame) {
    engine::Image& panel = MakeImage("Panel", nullptr, {0, 0, 500, 500});
    panel.GetObject().AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
    MakeImage("Icon", &panel.GetObject(), {10, 10, 50, 50}).SetSprite("textures/ui/icon.png");
    auto& label = MakeBox("Label", &panel.GetObject(), {0, 100, 500, 100}).GetObject().AddComponent<engine::Text>();
    label.SetText("1,234,567");
    engine::Image& button = MakeImage("Button", &panel.GetObject(), {0, 300, 200, 80});
    button.GetObject().AddComponent<engine::Button>();
    auto& events = MakeEventSystem();

    std::vector<engine::Canvas*> canvases;
    canvases.reserve(4);
    // One pass covers the engine tick, pointer handling, a raycast, the search for root canvases
    // and the draw list, so an allocation in any of them is counted. The vector lives outside the
    // lambda to keep its storage between passes.
    auto frame = [&] {
        engine.RunFrame(kFrame);
        events.Process({engine::PointerAction::Move, {10, 10}});
        events.Raycast({100, 340});
        engine::Canvas::CollectRootCanvases(engine, canvases);
        for (engine::Canvas* c : canvases) c->BuildDrawList();
    };
    frame();  // warm-up: the font loads, the text lays out, storage grows
    frame();
    // Taken before counting starts, to show that the measured frames still draw the same amount: a
    // frame that drew nothing could also pass the allocation check.
    const std::size_t quads = canvas->DrawList().Size();
    test::AllocationScope scope;
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(canvas->DrawList().Size(), quads);
    // Panel, icon and button account for three quads, so a fourth proves that the label's text is
    // drawn too.
    EXPECT_GT(quads, 3u);
}

TEST_F(DrawListTest, CountingLabelAllocatesNothingOnceWarm) {
    auto& label = MakeBox("Score", nullptr, {0, 0, 500, 100}).GetObject().AddComponent<engine::Text>();
    // Seven digits and the terminator, overwritten in place so the test builds no string of its
    // own and the text keeps its length.
    char digits[8] = "0000000";
    auto show = [&](int value) {
        // Writes from the last digit backwards and pads with zeros: 198 puts 8, 9 and 1 in
        // positions 6, 5 and 4.
        for (int i = 6; i >= 0; --i, value /= 10) digits[i] = static_cast<char>('0' + value % 10);
        label.SetText(digits);
        canvas->BuildDrawList();
    };
    show(0);
    show(1);
    test::AllocationScope scope;
    // Runs 2, 9, 16 and so on up to 198. Only digits 0 and 1 were shown during warm-up, so digits
    // seen for the first time must not allocate either.
    for (int value = 2; value < 200; value += 7) show(value);
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(label.GetText(), "0000198");
}

}  // namespace
}  // namespace ui_test
