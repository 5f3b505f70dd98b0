// Orthographic fitting: tablet-shaped screens use the tablet design, landscape swaps the
// designs, a fixed height ignores the screen.
#include "device/VantorelOrthographicCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScreenInfo.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using Vantorel::VantorelOrthographicCamera;
using Orientation = VantorelOrthographicCamera::eOrientation;
using Policy = VantorelOrthographicCamera::eScalingPolicy;

// One screen with its settings and the outcome: tablet tells which design is expected to be
// chosen, size the resulting orthographic half-height.
struct FitCase {
    const char* name;
    float width, height;
    Orientation orientation;
    Policy policy;
    bool tablet;
    float size;
    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class OrthographicFitTest : public ::testing::TestWithParam<FitCase> {
protected:
    // Members are destroyed in reverse order: the engine first, then the screen attached to it,
    // and the log last, so neither goes while the engine still runs.
    engine::MemoryLogSink log;
    void SetUp() override { screen.AttachTo(engine); }
    engine::ScreenInfo screen;
    engine::Engine engine;
};

// Checks the size together with the log lines, since the lines tell which branch was taken even
// where two branches would give similar sizes.
TEST_P(OrthographicFitTest, FitsTheCameraOnCreation) {
    const FitCase& c = GetParam();
    screen.SetPixelSize(c.width, c.height);
    engine::Object& object = engine.CreateObject("Camera");
    // The fit runs as soon as the component becomes active. Holding the object inactive lets the
    // orientation and policy be set first; otherwise the defaults would be fitted.
    object.SetActive(false);
    // The fit component works on the camera of its own object, so the camera has to be there
    // before activation.
    auto& camera = object.AddComponent<engine::Camera>();
    auto& fit = object.AddComponent<VantorelOrthographicCamera>();
    fit._orientation = c.orientation;
    fit._scalingPolicy = c.policy;
    object.SetActive(true);

    EXPECT_EQ(camera.GetProjection(), engine::Projection::Orthographic);
    EXPECT_NEAR(camera.OrthographicSize(), c.size, 0.01f);
    EXPECT_TRUE(log.Contains("Screen size: " + std::to_string(static_cast<int>(c.width)) + ", " +
                             std::to_string(static_cast<int>(c.height))));
    EXPECT_EQ(log.Count("Aspect: "), 1);
    // Exactly one of the two designs is reported for a screen, so the counts are 1 and 0 or the
    // reverse.
    EXPECT_EQ(log.Count("iPad-ish"), c.tablet ? 1 : 0);
    EXPECT_EQ(log.Count("Phone"), c.tablet ? 0 : 1);
    EXPECT_EQ(log.Count("Switching to landscape"), c.orientation == Orientation::eLandscape ? 1 : 0);
    EXPECT_EQ(log.Count("Ortho size: "), 1);
}

// The aspect is height over width. With a fixed width, size divided by aspect is constant for a
// design: 22.5628 / 2.1653 and 18.52 / 1.7778 both give about 10.42 for upright phones, and
// 13.1878 / 0.5625 and 17.5838 / 0.75 both give 23.445 in landscape. With a fixed height the
// aspect only picks the design, so the size is a constant: 480 for the upright phone, 512 for the
// tablet, 320 in landscape.
INSTANTIATE_TEST_SUITE_P(
    Screens, OrthographicFitTest,
    ::testing::Values(
        FitCase{"Tablet768", 768, 1024, Orientation::ePortrait, Policy::eFixedWidth, true, 15.63f},
        FitCase{"Tablet1536", 1536, 2048, Orientation::ePortrait, Policy::eFixedWidth, true, 15.63f},
        FitCase{"TallPhone", 1125, 2436, Orientation::ePortrait, Policy::eFixedWidth, false, 22.5628f},
        FitCase{"Phone1080", 1080, 1920, Orientation::ePortrait, Policy::eFixedWidth, false, 18.52f},
        // Landscape aspects are below 1, so every screen is a phone; the design turns with it.
        FitCase{"LandscapePhone", 1920, 1080, Orientation::eLandscape, Policy::eFixedWidth, false, 13.1878f},
        FitCase{"LandscapeTablet", 1024, 768, Orientation::eLandscape, Policy::eFixedWidth, false, 17.5838f},
        FitCase{"FixedHeightPhone", 1080, 1920, Orientation::ePortrait, Policy::eFixedHeight, false, 480},
        FitCase{"FixedHeightTablet", 768, 1024, Orientation::ePortrait, Policy::eFixedHeight, true, 512},
        FitCase{"FixedHeightLandscape", 1920, 1080, Orientation::eLandscape, Policy::eFixedHeight, false, 320}),
    [](const auto& info) { return std::string(info.param.name); });

// The window reaches 0.005 to each side of kIpadAspect. The probes stay 0.0001 off the edge, so
// that float rounding does not decide the result.
TEST(OrthographicFit, TabletWindowIsHalfTheSlackEitherSide) {
    const float k = VantorelOrthographicCamera::kIpadAspect;
    EXPECT_TRUE(VantorelOrthographicCamera::IsTabletAspect(k + 0.0049f));
    EXPECT_TRUE(VantorelOrthographicCamera::IsTabletAspect(k - 0.0049f));
    EXPECT_FALSE(VantorelOrthographicCamera::IsTabletAspect(k + 0.0051f));
    EXPECT_FALSE(VantorelOrthographicCamera::IsTabletAspect(k - 0.0051f));
}

// The object is active, so the fit is tried inside AddComponent and both messages can be checked
// at once. A missing camera ends the fit before any size is worked out.
TEST(OrthographicFit, WithoutACameraLogsAndLeavesTheObjectAlone) {
    engine::MemoryLogSink log;
    engine::Engine engine;
    engine.CreateObject("NoCamera").AddComponent<VantorelOrthographicCamera>();
    EXPECT_TRUE(log.Contains("has no camera"));
    EXPECT_FALSE(log.Contains("Ortho size: "));
}

}  // namespace
