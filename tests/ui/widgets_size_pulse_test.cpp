// TemporarySizeIncrease pulses the scale up and back the asked number of times, then leaves
// the starting scale and removes itself.
#include "engine/ui/ui_fixture.h"

#include "engine/core/Transform.h"
#include "ui/widgets/TemporarySizeIncrease.h"

#include <vector>

namespace ui_test {
namespace {

// The object starts at scale 2 rather than 1, so a pulse that set an absolute scale instead of
// multiplying the starting one would show. Nothing clears the pulse pointer when the component
// goes, so the tests look the component up through object instead.
class SizePulseTest : public UiTest {
protected:
    SizePulseTest() {
        object = &engine.CreateObject("Badge");
        object->GetTransform().SetLocalScale({2, 2, 2});
        pulse = &object->AddComponent<TemporarySizeIncrease>();
    }
    float ScaleX() const { return object->GetTransform().LocalScale().x; }

    engine::Object* object = nullptr;
    TemporarySizeIncrease* pulse = nullptr;
};

TEST_F(SizePulseTest, TwoPulsesOfHalfASecondGrowByTheFactorAndEndAtTheStart) {
    pulse->_numScalesTodo = 2;
    pulse->Init(1.1f, 0.5f);
    // The starting scale is the first sample, so the first frame's scale has a neighbour to be
    // compared with.
    std::vector<float> scales{ScaleX()};
    int frames = 0;
    // The cap of 200 frames turns a pulse that never finishes into a failed assertion instead of a
    // hang.
    while (object->GetComponent<TemporarySizeIncrease>() && frames < 200) {
        Frames(1);
        ++frames;
        scales.push_back(ScaleX());
    }
    ASSERT_EQ(object->GetComponent<TemporarySizeIncrease>(), nullptr) << "removes itself";
    // About a second: each half of a pulse takes 15 frames, plus a frame past each turn.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 72);
    int peaks = 0;
    float highest = 0;
    for (std::size_t i = 1; i + 1 < scales.size(); ++i) {
        highest = std::max(highest, scales[i]);
        // A peak is a strict rise followed by no further rise, so a top held for several frames
        // counts once. With a start of 2 and a factor of 1.1 the top is 2.2, and the 2.19 floor
        // ignores smaller bumps.
        if (scales[i] > scales[i - 1] + 1e-6f && scales[i] >= scales[i + 1] - 1e-6f && scales[i] > 2.19f) ++peaks;
    }
    EXPECT_EQ(peaks, 2);
    EXPECT_NEAR(highest, 2.2f, 1e-5f) << "never past the increased scale";
    EXPECT_EQ(object->GetTransform().LocalScale(), (engine::Vec3{2, 2, 2}));
}

TEST_F(SizePulseTest, OnAnInactiveObjectItOnlyRemovesItself) {
    object->SetActive(false);
    pulse->Init(1.5f, 0.5f);
    Frames(1);
    EXPECT_EQ(object->GetComponent<TemporarySizeIncrease>(), nullptr);
    EXPECT_EQ(object->GetTransform().LocalScale(), (engine::Vec3{2, 2, 2}));
}

TEST_F(SizePulseTest, DestroyedMidwayRestoresTheStartingScale) {
    pulse->Init(1.5f, 1.0f);
    Frames(10);
    // Without a visibly enlarged scale at this point, the final check would pass even if nothing
    // were restored.
    ASSERT_GT(ScaleX(), 2.1f);
    engine.Destroy(*pulse);
    Frames(1);
    EXPECT_EQ(object->GetTransform().LocalScale(), (engine::Vec3{2, 2, 2}));
}

}  // namespace
}  // namespace ui_test
