// FlashColour rises to the flash colour in half its time, falls back in the other half and
// removes itself; on a mesh it flashes the renderer's own copy of the material.
#include "engine/ui/ui_fixture.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "ui/widgets/FlashColour.h"

#include <memory>

namespace ui_test {
namespace {

constexpr engine::Color kBlack{0, 0, 0, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};

class FlashColourTest : public UiTest {
protected:
    // Runs until the flash has gone; the frame at which the colour first equalled `peak`
    // and the frame at which it was back at `rest` to stay.
    void RunFlash(const std::function<engine::Color()>& colour, engine::Color peak, engine::Color rest) {
        for (int frame = 1; frame <= 60; ++frame) {
            Frames(1);
            const engine::Color c = colour();
            if (reachedPeak < 0 && c == peak) reachedPeak = frame;
            if (reachedPeak > 0 && backAtRest < 0 && c == rest) backAtRest = frame;
        }
    }
    int reachedPeak = -1;
    int backAtRest = -1;
};

TEST_F(FlashColourTest, ImageFlashesWithinItsTimeAndTheComponentGoes) {
    engine::Image& image = MakeImage("Button", nullptr, {0, 0, 10, 10});
    image.SetColor(kBlack);
    image.GetObject().AddComponent<FlashColour>();  // 0.25 s to white
    RunFlash([&image] { return image.GetColor(); }, kWhite, kBlack);
    // 0.125 s is 7.5 frames; 0.25 s is 15.
    EXPECT_GE(reachedPeak, 7);
    EXPECT_LE(reachedPeak, 9);
    EXPECT_GE(backAtRest, 15);
    EXPECT_LE(backAtRest, 17);
    EXPECT_EQ(image.GetColor(), kBlack);
    EXPECT_EQ(image.GetObject().GetComponent<FlashColour>(), nullptr);
    EXPECT_NE(image.GetObject().GetComponent<engine::Image>(), nullptr) << "the object stays";
}

TEST_F(FlashColourTest, InitDuringTheFlashChangesTheColourItRisesTo) {
    engine::Image& image = MakeImage("Button", nullptr, {0, 0, 10, 10});
    image.SetColor(kBlack);
    auto& flash = image.GetObject().AddComponent<FlashColour>();
    Frames(2);
    flash.Init(0.25f, {1, 0, 0, 1});
    RunFlash([&image] { return image.GetColor(); }, engine::Color{1, 0, 0, 1}, kBlack);
    EXPECT_GT(reachedPeak, 0);
    EXPECT_EQ(image.GetColor(), kBlack);
}

TEST_F(FlashColourTest, MeshFlashesItsOwnMaterialCopy) {
    auto shared = std::make_shared<engine::Material>(nullptr);
    shared->SetMainColor(kBlack);
    engine::Object& object = engine.CreateObject("Ball");
    object.SetActive(false);
    auto& renderer = object.AddComponent<engine::MeshRenderer>(nullptr, shared);
    object.AddComponent<FlashColour>();
    object.SetActive(true);
    RunFlash([&renderer] { return renderer.GetMaterial()->MainColor(); }, kWhite, kBlack);
    EXPECT_GT(reachedPeak, 0);
    EXPECT_NE(renderer.GetMaterial(), shared.get());
    EXPECT_EQ(shared->MainColor(), kBlack) << "others sharing the material do not flash";
}

}  // namespace
}  // namespace ui_test
