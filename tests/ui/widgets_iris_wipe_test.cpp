// The iris wipe takes its parameters from the screen and its range, and its shader shows
// the image inside the iris and the clear colour outside.
#include "engine/render/render_fixture.h"

#include "engine/render/Material.h"
#include "engine/ui/ScreenInfo.h"
#include "ui/widgets/IrisWipeEffect.h"

#include <ostream>

namespace render_test {
namespace {

// Green against the red cube, so a pixel's colour tells whether it came from the image or from the
// wipe.
constexpr engine::Color kClear{0, 1, 0, 1};

// Sets up a camera whose view is filled by a red cube and puts the iris effect on it. One test
// reads the parameters the effect hands to its material after a frame; the others grab the
// rendered picture and look at its centre and corner.
class IrisWipeTest : public RenderTest {
protected:
    IrisWipeEffect& MakeIris(float range) {
        screen.AttachTo(*_engine);
        engine::Camera& camera = AddCamera();
        AddCube({1, 0, 0, 1}, {}, 0, 6);  // red fills the view
        // The camera is switched off while the effect is added, so range and clear colour are in
        // place before it is activated.
        camera.GetObject().SetActive(false);
        auto& iris = camera.GetObject().AddComponent<IrisWipeEffect>();
        iris._range = range;
        iris._clearColour = kClear;
        camera.GetObject().SetActive(true);
        return iris;
    }
    engine::ScreenInfo screen;
};

TEST_F(IrisWipeTest, SetsItsShaderParameters) {
    screen.SetPixelSize(1080, 1920);
    IrisWipeEffect& iris = MakeIris(0.3f);
    Frame();
    engine::Material* material = iris.ShaderMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_NE(material->GetShader(), nullptr) << "its shader compiles";
    // The aspect is height over width, about 1.78 for this portrait size. The fallback passed to
    // value_or differs from the expected value, so a missing parameter fails the check.
    EXPECT_FLOAT_EQ(material->GetFloat("_Aspect").value_or(0), 1920.0f / 1080.0f);
    EXPECT_EQ(material->GetColor("_Clear"), kClear);
    EXPECT_FLOAT_EQ(material->GetFloat("_FadeTime").value_or(-1), 0.3f);
    // Sets the range by its channel name, as an animation would. The material pointer from the
    // first frame is read again below, so the effect has to update that same material.
    ASSERT_TRUE(iris.SetAnimatedChannel("_range", 0.8f));
    Frame();
    EXPECT_FLOAT_EQ(material->GetFloat("_FadeTime").value_or(-1), 0.8f) << "follows the range every frame";
}

// The range runs from 0, where even the centre is covered, to 1, where the iris reaches the
// corners. At 0.5 the centre is open and the corner still covered.
struct IrisCase {
    const char* name;
    float range;
    bool centreShowsImage;
    bool cornerShowsImage;
    friend void PrintTo(const IrisCase& c, std::ostream* os) { *os << c.name; }
};

class IrisPixelsTest : public IrisWipeTest, public ::testing::WithParamInterface<IrisCase> {};

TEST_P(IrisPixelsTest, ShowsTheImageInsideTheIrisOnly) {
    // Matches the size of the grabbed picture, so the effect works with the aspect of what is
    // really drawn.
    screen.SetPixelSize(kWidth, kHeight);
    MakeIris(GetParam().range);
    Frame();
    const engine::PixelBuffer image = Grab();
    const auto centre = image.Pixel(kWidth / 2, kHeight / 2);
    // The corners lie farthest from the centre, so they are the last to be uncovered.
    const auto corner = image.Pixel(1, 1);
    EXPECT_EQ(IsReddish(centre), GetParam().centreShowsImage) << Describe(centre);
    // Both colours are tested, so a pixel that is neither red nor green, such as a black one from
    // a failed draw, cannot pass.
    EXPECT_EQ(IsGreenish(centre), !GetParam().centreShowsImage) << Describe(centre);
    EXPECT_EQ(IsReddish(corner), GetParam().cornerShowsImage) << Describe(corner);
    EXPECT_EQ(IsGreenish(corner), !GetParam().cornerShowsImage) << Describe(corner);
}

INSTANTIATE_TEST_SUITE_P(Ranges, IrisPixelsTest,
                         ::testing::Values(IrisCase{"Closed", 0, false, false}, IrisCase{"Half", 0.5f, true, false},
                                           IrisCase{"Open", 1, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace render_test
