// UIAligner places its object between two anchors at a bias, optionally scaled to the span.
#include "engine/ui/ui_fixture.h"

#include "engine/core/Transform.h"
#include "ui/widgets/UIAligner.h"

#include <ostream>
#include <string>

namespace ui_test {
namespace {

// Provides two anchors and attaches an aligner to a third object, which stays inactive until the
// test has set the remaining fields. Activating it and running one frame applies the placement.
// The object is kept inside the span: its centre moves from the first anchor plus half its size to
// the second anchor minus half its size as the bias goes from 0 to 1.
class AlignerTest : public UiTest {
protected:
    // Plain objects under one parent: anchors at x = 0 and x = 100 (y = 0 and y = 40).
    AlignerTest() {
        parent = &engine.CreateObject("Row");
        first = &engine.CreateObject("Left", parent);
        second = &engine.CreateObject("Right", parent);
        second->GetTransform().SetLocalPosition({100, 40, 0});
    }
    // Returns with the object inactive, so the caller must activate it after setting bounds, bias
    // or limits. Both anchor pairs are filled whatever the axis, which lets the X-only tests show
    // that y is left alone even though its anchors are set.
    UIAligner& MakeAligner(engine::Object& object, UIAligner::AlignAxis axis) {
        object.SetActive(false);
        auto& aligner = object.AddComponent<UIAligner>();
        aligner._alignAxis = axis;
        aligner._xAnchor1 = first;
        aligner._xAnchor2 = second;
        aligner._yAnchor1 = first;
        aligner._yAnchor2 = second;
        return aligner;
    }
    // Local positions can be compared directly with the anchors' because the plain objects share
    // one parent.
    static engine::Vec3 Position(const engine::Object& o) { return o.GetTransform().LocalPosition(); }

    engine::Object* parent = nullptr;
    engine::Object* first = nullptr;
    engine::Object* second = nullptr;
};

// x is the expected centre of a 20-wide object between 0 and 100: bias 0 gives 0 + 10 = 10, bias 1
// gives 100 - 10 = 90, and 0.5 lands midway at 50.
struct BiasCase {
    const char* name;
    float bias;
    float x;
    // GoogleTest finds this overload by argument lookup and prints the case name in failures
    // instead of the struct's bytes.
    friend void PrintTo(const BiasCase& c, std::ostream* os) { *os << c.name; }
};

class AlignerBiasTest : public AlignerTest, public ::testing::WithParamInterface<BiasCase> {};

TEST_P(AlignerBiasTest, PlacesTheObjectAlongTheSpan) {
    engine::Object& object = engine.CreateObject("Label", parent);
    // The start values differ from what alignment would give, so an unwanted write to y or z would
    // be noticed.
    object.GetTransform().SetLocalPosition({7, 3, 5});
    UIAligner& aligner = MakeAligner(object, UIAligner::AlignAxis::X);
    aligner._bounds = {20, 4, 0};  // nothing to measure: the set bounds stay
    aligner._biasX = GetParam().bias;
    object.SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(Position(object).x, GetParam().x);
    EXPECT_FLOAT_EQ(Position(object).y, 3) << "other axes stay";
    EXPECT_FLOAT_EQ(Position(object).z, 5);
}

// The last argument builds the test names, so the case names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Biases, AlignerBiasTest,
                         ::testing::Values(BiasCase{"Middle", 0.5f, 50}, BiasCase{"Start", 0, 10},
                                           BiasCase{"End", 1, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlignerTest, BothAxesOfXYAreAligned) {
    engine::Object& object = engine.CreateObject("Label", parent);
    UIAligner& aligner = MakeAligner(object, UIAligner::AlignAxis::XY);
    aligner._bounds = {20, 10, 0};
    // The x bias is left at its default, which has to be the middle for x to come out at 50. On y,
    // bias 0 with a height of 10 gives 0 + 5 = 5.
    aligner._biasY = 0;
    object.SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(Position(object).x, 50);
    EXPECT_FLOAT_EQ(Position(object).y, 5);
}

TEST_F(AlignerTest, WithoutBothAnchorsTheAxisIsLeftAlone) {
    engine::Object& object = engine.CreateObject("Label", parent);
    object.GetTransform().SetLocalPosition({7, 0, 0});
    UIAligner& aligner = MakeAligner(object, UIAligner::AlignAxis::X);
    // With only one x anchor there is no span, so x has to stay at 7.
    aligner._xAnchor2.Reset();
    aligner._bounds = {20, 0, 0};
    object.SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(Position(object).x, 7);
}

TEST_F(AlignerTest, UiRectangleIsMeasuredAndPlacedByItsAnchoredPosition) {
    // Inside a 200-wide panel; the anchors' and the label's positions count from its pivot.
    engine::RectTransform& panel = MakeBox("Panel", nullptr, {0, 0, 200, 100});
    engine::RectTransform& left = MakeRect("Left", &panel.GetObject(), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1});
    engine::RectTransform& right =
        MakeRect("Right", &panel.GetObject(), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {100, 0}, {1, 1});
    // The label hangs from the panel's middle while the two anchors hang from its left edge. The
    // aligner has to convert between them: 10 from the left edge of a 200-wide panel is -90 from
    // its middle.
    engine::RectTransform& label =
        MakeRect("Label", &panel.GetObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 10});
    UIAligner& aligner = MakeAligner(label.GetObject(), UIAligner::AlignAxis::X);
    // Replaces the plain anchors that MakeAligner set with rectangles inside the same panel.
    aligner._xAnchor1 = &left.GetObject();
    aligner._xAnchor2 = &right.GetObject();
    aligner._biasX = 0;
    label.GetObject().SetActive(true);
    Frames(1);
    // The test never sets the bounds, so the 20 must have been measured from the rectangle.
    EXPECT_FLOAT_EQ(aligner._bounds.x, 20);
    // From the panel's left edge: the anchor at 0, the label's centre 10 further on.
    EXPECT_NEAR(CanvasBounds(label).x, 0, 1e-4f);
    EXPECT_NEAR(CanvasBounds(label).XMax(), 20, 1e-4f);
}

// The span of 100 over a width of 20 asks for scale 5. A limit of -1 means none: a maximum of 2
// cuts 5 to 2, and a minimum of 6 raises it to 6 even though 120 is then wider than the span.
struct FitCase {
    const char* name;
    float minScale, maxScale;
    float scale;
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class AlignerFitTest : public AlignerTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(AlignerFitTest, ScalesToTheSpanWithinTheLimits) {
    engine::RectTransform& label = MakeRect("Label", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 10});
    // Measured at scale 3 the label would be 60 wide and the factor would come out as 100 / 60
    // instead of 5.
    label.GetTransform().SetLocalScale({3, 3, 3});  // reset to 1 before measuring
    UIAligner& aligner = MakeAligner(label.GetObject(), UIAligner::AlignAxis::X);
    aligner._scaleToFit = true;
    aligner._minScaleToFit = GetParam().minScale;
    aligner._maxScaleToFit = GetParam().maxScale;
    aligner._biasX = 0;
    label.GetObject().SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(label.GetTransform().LocalScale().x, GetParam().scale);
    EXPECT_FLOAT_EQ(aligner._bounds.x, 20 * GetParam().scale) << "measured again after scaling";
    // At bias 0 the left edge sits on the first anchor, so the centre is half the scaled width
    // away: 50 at scale 5.
    EXPECT_FLOAT_EQ(label.AnchoredPosition().x, 10 * GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(Limits, AlignerFitTest,
                         ::testing::Values(FitCase{"Unlimited", -1, -1, 5}, FitCase{"CappedByTheMaximum", -1, 2, 2},
                                           FitCase{"RaisedToTheMinimum", 6, -1, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui_test
