// Screen effects on a camera: the image goes through the effect's material or passes
// through unchanged, lands where the camera would have drawn, and the camera is given back
// when the effect goes.
#include "engine/render/render_fixture.h"

#include "device/ApplyMaterialToScreen.h"
#include "device/PostProcessShader.h"
#include "engine/render/RenderTexture.h"

namespace render_test {
namespace {

constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kGreen{0, 1, 0, 1};

// Inverts the colour and sets alpha to 1, so red (1, 0, 0) becomes cyan (0, 1, 1). The camera
// image arrives through _MainTex and vUv, so these names have to stay.
constexpr std::string_view kInvertFragment = R"(
in vec2 vUv;
uniform sampler2D _MainTex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0 - texture(_MainTex, vUv).rgb, 1.0); }
)";

// Hands its shader source to the base constructor, so these tests do not depend on a shader file
// being found.
class InvertEffect final : public PostProcessShader {
public:
    InvertEffect() : PostProcessShader("Invert", kInvertFragment) {}
};

class ScreenEffectTest : public RenderTest {
protected:
    // A red cube filling the centre of the view, in front of a blue background.
    engine::Camera& RedScene() {
        engine::Camera& camera = AddCamera();
        AddCube(kRed);
        return camera;
    }
};

// Looks at the centre and at a corner, to show that the effect covers the background as well as
// the cube.
TEST_F(ScreenEffectTest, ImageGoesThroughTheEffectOrPassesThrough) {
    engine::Camera& camera = RedScene();
    auto& effect = camera.GetObject().AddComponent<InvertEffect>();
    // The object is already active, so the material has to exist right after AddComponent, before
    // a frame is drawn.
    ASSERT_NE(effect.ShaderMaterial(), nullptr);
    ASSERT_NE(effect.ShaderMaterial()->GetShader(), nullptr);
    Frame();
    // The red centre (255, 0, 0) turns into (0, 255, 255), and the blue corner (0, 0, 255) into
    // (255, 255, 0).
    EXPECT_TRUE(Near(Centre(), 0, 255, 255)) << Describe(Centre());
    EXPECT_TRUE(Near(Grab().Pixel(1, 1), 255, 255, 0)) << Describe(Grab().Pixel(1, 1));

    // The component stays enabled and goes on handling the image; only the inversion is left out.
    effect.SetShouldPerformPostProc(false);
    Frame();
    EXPECT_TRUE(Near(Centre(), 255, 0, 0)) << Describe(Centre());
    EXPECT_TRUE(IsBackground(Grab().Pixel(1, 1)));
}

TEST_F(ScreenEffectTest, CameraWithItsOwnTargetGetsTheEffectThere) {
    auto target = std::shared_ptr<engine::RenderTexture>(engine::RenderTexture::Create(Context(), 32, 32));
    ASSERT_NE(target, nullptr);
    engine::Camera& camera = RedScene();
    // The target is set before the effect is added, because the effect puts an image of its own in
    // its place and has to remember this one as the destination.
    camera.SetTargetTexture(target);
    camera.GetObject().AddComponent<InvertEffect>();
    Frame();
    EXPECT_NE(camera.TargetTexture(), target.get()) << "draws into an image of its own";
    // The image in between has the size of the original target, so the effect neither scales nor
    // crops.
    EXPECT_EQ(camera.TargetTexture()->Size().width, 32);
    EXPECT_TRUE(Near(Grab(target.get()).Pixel(16, 16), 0, 255, 255)) << Describe(Grab(target.get()).Pixel(16, 16));
}

TEST_F(ScreenEffectTest, RemovingTheEffectGivesTheCameraBack) {
    auto target = std::shared_ptr<engine::RenderTexture>(engine::RenderTexture::Create(Context(), 32, 32));
    engine::Camera& camera = RedScene();
    camera.SetTargetTexture(target);
    auto& effect = camera.GetObject().AddComponent<InvertEffect>();
    Frame();
    // Disabling is enough to restore the target and detach the effect, without waiting for a
    // frame. The next frame then reaches the target uninverted.
    effect.SetEnabled(false);
    EXPECT_EQ(camera.TargetTexture(), target.get());
    EXPECT_EQ(camera.GetImageEffect(), nullptr);
    Frame();
    EXPECT_TRUE(Near(Grab(target.get()).Pixel(16, 16), 255, 0, 0)) << Describe(Grab(target.get()).Pixel(16, 16));
}

TEST_F(ScreenEffectTest, ShaderThatCannotBeFoundShowsTheImageUnchanged) {
    engine::MemoryLogSink log;
    engine::Camera& camera = RedScene();
    // Kept inactive so that the path is set before the component looks for its shader on
    // activation.
    camera.GetObject().SetActive(false);
    camera.GetObject().AddComponent<PostProcessShader>()._postProcShader = "shaders/Missing.frag";
    camera.GetObject().SetActive(true);
    Frame();
    EXPECT_TRUE(log.Contains("shaders/Missing.frag"));
    // Without a usable shader the camera image is still shown, so the centre is red and not blank.
    EXPECT_TRUE(Near(Centre(), 255, 0, 0)) << Describe(Centre());
}

TEST_F(ScreenEffectTest, MaterialToScreenClearsTheMainCameraTargetAndTintsTheImage) {
    // The main camera draws green into a texture of its own; the effect camera, drawn after
    // it, shows red through a half-tint.
    auto mainTarget = std::shared_ptr<engine::RenderTexture>(engine::RenderTexture::Create(Context(), 16, 16));
    engine::Camera& main = AddCamera();
    // The effect finds the camera whose target it clears by this tag.
    main.GetObject().SetTag(ApplyMaterialToScreen::kMainCameraTag);
    main.SetTargetTexture(mainTarget);
    // The two cameras see different layers, so the green cube cannot appear in the image of the
    // effect camera.
    main.SetCullingMask(engine::LayerBit(1));
    AddCube(kGreen, {}, 1, 6);
    engine::Camera& effectCamera = AddCamera();
    // The higher depth draws this camera second. Drawn first, it would clear the main target only
    // for the main camera to paint it green again.
    effectCamera.SetDepth(1);
    effectCamera.SetCullingMask(engine::LayerBit(0));
    AddCube(kRed);
    effectCamera.GetObject().SetActive(false);
    auto& apply = effectCamera.GetObject().AddComponent<ApplyMaterialToScreen>();
    // The tint halves red alone: 255 * 0.5 gives about 128, and green and blue are already 0.
    apply.mat = MakeMaterial(_renderer->FullScreenShader(), {0.5f, 1, 1, 1});
    effectCamera.GetObject().SetActive(true);
    Frame();
    EXPECT_TRUE(Near(Centre(), 128, 0, 0)) << Describe(Centre());
    // The green drawn earlier in the same frame must be gone, with alpha at 0 as well as the
    // colour.
    const auto cleared = Grab(mainTarget.get()).Pixel(8, 8);
    EXPECT_TRUE(Near(cleared, 0, 0, 0) && cleared[3] == 0) << Describe(cleared);
}

}  // namespace
}  // namespace render_test
