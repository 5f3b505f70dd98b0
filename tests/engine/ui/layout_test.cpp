// Rectangle layout: anchors, pivots, size deltas, nesting and the transform's scale/rotation.
#include "ui_fixture.h"

#include "engine/core/Transform.h"

namespace ui_test {
namespace {

using engine::UiRect;
using engine::Vec2;

// Places rectangles by anchors, pivot, position and size delta, then compares the bounds they
// resolve to with values worked out by hand. Most checks use canvas units with y pointing up, on a
// canvas of 1000x2000; the last test changes the scale to separate units from pixels. Later tests
// build on the basic rule with nesting, scale and rotation, resizing under fixed anchors, and
// conversion from screen points to a rectangle's own space.
class LayoutTest : public UiTest {};

TEST_F(LayoutTest, RectangleInTheCanvasFollowsAnchorsPivotAndOffsets) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        UiRect expected;  // canvas units; the canvas is 1000x2000
    };
    // The size is the anchor span times the canvas size, plus the size delta. The pivot then sits
    // at its fraction of that span, moved by the position. For the inset row: 1000 - 40 = 960 wide
    // with the pivot at x 500, so the left edge is at 500 - 480 = 20.
    const Case cases[] = {
        {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {450, 975, 100, 50}},
        {"offset from the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {460, 955, 100, 50}},
        {"bottom-left pivot at the top-right corner", {1, 1}, {1, 1}, {0, 0}, {0, 0}, {100, 50}, {1000, 2000, 100, 50}},
        {"top-right pivot at the top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 50}, {895, 1945, 100, 50}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1000, 2000}},
        {"stretch with negative size delta insets both sides", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100},
         {20, 50, 960, 1900}},
        {"stretch with size delta and a bottom pivot grows upwards", {0, 0}, {1, 1}, {0.5f, 0}, {0, 0}, {0, 100},
         {0, 0, 1000, 2100}},
        {"horizontal stretch band at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}, {0, 1800, 1000, 200}},
        {"partial anchors", {0.25f, 0.5f}, {0.75f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {250, 1000, 500, 1000}},
    };
    for (const Case& c : cases) {
        // Earlier rectangles stay on the canvas; each depends only on its parent, so they don't
        // disturb one another.
        engine::RectTransform& rt = MakeRect(c.what, nullptr, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        ExpectRect(CanvasBounds(rt), c.expected, c.what);
        EXPECT_NEAR(rt.Size().x, c.expected.width, 1e-3f) << c.what;
    }
}

TEST_F(LayoutTest, NestedRectanglesLayOutInsideTheirParents) {
    engine::RectTransform& panel = MakeBox("Panel", nullptr, {100, 200, 400, 600});
    engine::RectTransform& inset = MakeRect("Inset", &panel.GetObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    // Anchor and pivot are both the bottom-right corner, which is (490, 210) for the inset, so the
    // left edge is at 490 - 30 = 460.
    engine::RectTransform& corner = MakeRect("Corner", &inset.GetObject(), {1, 0}, {1, 0}, {1, 0}, {0, 0}, {30, 40});
    ExpectRect(CanvasBounds(inset), {110, 210, 380, 580}, "inset");
    ExpectRect(CanvasBounds(corner), {460, 210, 30, 40}, "corner");
    // Own-space rectangle is relative to the pivot.
    ExpectRect(corner.Rect(), {-30, 0, 30, 40}, "corner's own rect");

    // Moving the parent moves the subtree.
    panel.SetAnchoredPosition({0, 0});
    // The panel went from (100, 200) to the origin, so the corner, two levels down, shifts by the
    // same amount without being touched.
    ExpectRect(CanvasBounds(corner), {360, 10, 30, 40}, "after the parent moved");
}

TEST_F(LayoutTest, ScaleAndRotationTurnAboutThePivot) {
    engine::RectTransform& box = MakeRect("Box", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    box.GetTransform().SetLocalScale({2, 2, 1});
    ExpectRect(CanvasBounds(box), {400, 950, 200, 100}, "scaled about the centre");

    // Back to unit scale, so the rotation is checked by itself.
    box.GetTransform().SetLocalScale({1, 1, 1});
    box.GetTransform().SetLocalEulerAngles({0, 0, 90});
    // Corners keep their identity when turned: index 0 is still the rectangle's own bottom-left.
    // Its offset from the pivot, (-50, -25), becomes (25, -50), which is (525, 950) around the
    // centre (500, 1000).
    const auto corners = box.CanvasCorners();
    // A quarter turn counter-clockwise: the bottom-left corner goes to the bottom-right.
    EXPECT_NEAR(corners[0].x, 525, 1e-3f);
    EXPECT_NEAR(corners[0].y, 950, 1e-3f);
    EXPECT_NEAR(corners[2].x, 475, 1e-3f);
    EXPECT_NEAR(corners[2].y, 1050, 1e-3f);
}

TEST_F(LayoutTest, SizeWithCurrentAnchorsKeepsTheAnchors) {
    engine::RectTransform& band = MakeRect("Band", nullptr, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {-100, 80});
    // The setter takes the wanted size and solves for the delta. The anchors already span 1000
    // units, so 300 wide needs 300 - 1000 = -700; vertically they coincide, so the delta is the
    // height itself.
    band.SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, 300);
    band.SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, 120);
    EXPECT_EQ(band.AnchorMax(), (Vec2{1, 0}));
    EXPECT_NEAR(band.Size().x, 300, 1e-3f);
    EXPECT_NEAR(band.Size().y, 120, 1e-3f);
    EXPECT_NEAR(band.SizeDelta().x, -700, 1e-3f);
}

TEST_F(LayoutTest, WorldCornersAndScreenPointsUseTheCanvasScale) {
    canvas->SetScaleFactor(2);  // the canvas is 500x1000 units on the 1000x2000 screen
    engine::RectTransform& box = MakeBox("Box", nullptr, {10, 20, 30, 40});
    const auto world = box.WorldCorners();
    // World coordinates are pixels here: x 10 * 2 = 20, and the top edge (20 + 40) * 2 = 120.
    EXPECT_NEAR(world[0].x, 20, 1e-3f);
    EXPECT_NEAR(world[2].y, 120, 1e-3f);
    Vec2 local;
    // Pixel (50, 60) is (25, 30) in canvas units, and less the box's corner at (10, 20) it is (15,
    // 10). An ASSERT, because the output is only meaningful on success.
    ASSERT_TRUE(box.ScreenToLocal({50, 60}, local));
    EXPECT_NEAR(local.x, 15, 1e-3f);
    EXPECT_NEAR(local.y, 10, 1e-3f);

    // A zero scale has no inverse: the conversion reports failure instead of dividing by zero.
    box.GetTransform().SetLocalScale({0, 1, 1});
    EXPECT_FALSE(box.ScreenToLocal({50, 60}, local));
}

}  // namespace
}  // namespace ui_test
