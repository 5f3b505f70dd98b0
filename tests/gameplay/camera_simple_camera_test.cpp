// The general follow-and-look-at camera.
#include "GameTestEnvironment.h"

#include "gameplay/camera/SimpleCamera.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Checks the camera's clamping as a plain function over a table, then its following and looking
// inside a running application. Clamps are lists of axis, lower and upper bound, used both for
// where the camera goes and for the point it looks at. A test sets the camera's fields before
// SetTarget, because that call may already move the camera; the other movement and the turning
// happen as frames run.
struct ClampCase {
    const char* name;
    std::vector<ClampInfo> clamps;
    engine::Vec3 in, out;
    friend void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }
};

class ClampTable : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampTable, EachEntryClampsItsAxisInOrder) {
    const ClampCase& c = GetParam();
    EXPECT_EQ(SimpleCamera::ClampVector(c.in, c.clamps), c.out);
}

// Entries apply one after another to the running result: in LaterEntryWins, 5 becomes 1 within -1
// to 1, then 3 within 3 to 4. Axis numbers other than 0, 1 and 2 leave the vector as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClampTable,
    ::testing::Values(ClampCase{"None", {}, {5, -5, 9}, {5, -5, 9}},
                      ClampCase{"X", {{0, -1, 1}}, {5, -5, 9}, {1, -5, 9}},
                      ClampCase{"YAndZ", {{1, 0, 2}, {2, 0, 3}}, {5, -5, 9}, {5, 0, 3}},
                      ClampCase{"LaterEntryWins", {{0, -1, 1}, {0, 3, 4}}, {5, 0, 0}, {3, 0, 0}},
                      ClampCase{"OtherAxisIgnored", {{3, 0, 0}, {-1, 0, 0}}, {5, 6, 7}, {5, 6, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

class SimpleCameraTest : public ::testing::Test {
protected:
    SimpleCamera& MakeCamera(engine::Vec3 at) {
        engine::Object& o = env.engine->CreateObject("Camera");
        o.GetTransform().SetPosition(at);
        return o.AddComponent<SimpleCamera>();
    }
    engine::Object& MakeTarget(engine::Vec3 at) {
        engine::Object& o = env.engine->CreateObject("Target");
        o.GetTransform().SetPosition(at);
        return o;
    }
    // The environment owns the engine and thus the objects made here, so the returned references
    // are good for the length of the test.
    GameTestEnvironment env;
};

TEST_F(SimpleCameraTest, SettingATargetSnapsToTheClampedOffsetPositionWithIgnoredAxesKept) {
    SimpleCamera& cam = MakeCamera({1, 2, 3});
    cam._cameraOffsetFromTarget = {0, 10, -5};
    cam._positionClamps = {{0, -4, 4}};
    cam._ignoreYForPos = true;
    engine::Object& target = MakeTarget({9, 1, 1});
    cam.SetTarget(&target);
    // Target plus offset is {9, 11, -4}; the clamp brings x down to 4, and the ignored y stays at
    // the camera's own 2. No frame has run, so SetTarget itself made the move.
    EXPECT_EQ(cam.GetTransform().Position(), (engine::Vec3{4, 2, -4}));

    cam._snapToTargetPositionOnTargetChanged = false;
    engine::Object& other = MakeTarget({0, 0, 0});
    cam.SetTarget(&other);
    EXPECT_EQ(cam.GetTransform().Position(), (engine::Vec3{4, 2, -4})) << "no snap";
    cam._useOffsetFromPlayer = false;
    // With the offset turned off, the wanted position is simply where the camera already is.
    EXPECT_EQ(cam.GetTargetPosition(), cam.GetTransform().Position());
}

TEST_F(SimpleCameraTest, WithoutInstantMoveTheCameraMovesAFixedDistancePerFrame) {
    SimpleCamera& cam = MakeCamera({0, 0, 0});
    cam._snapToTargetPositionOnTargetChanged = false;
    cam._moveSpeedToOffset = 1.5f;
    engine::Object& target = MakeTarget({4, 0, 0});
    cam.SetTarget(&target);
    // The step is 1.5 units per frame, not scaled by frame time. The third step has only 1 unit
    // left and stops on the target instead of passing it.
    for (float expected : {1.5f, 3.0f, 4.0f, 4.0f}) {
        env.RunFrames(1);
        EXPECT_FLOAT_EQ(cam.GetTransform().Position().x, expected);
    }
    cam._instantMoveToOffset = true;
    target.GetTransform().SetPosition({-20, 0, 0});
    // The instant mode covers all 24 units in a single frame.
    env.RunFrames(1);
    EXPECT_FLOAT_EQ(cam.GetTransform().Position().x, -20);
}

TEST_F(SimpleCameraTest, LookingAtTheTargetThroughTheFakeLookAtTarget) {
    SimpleCamera& cam = MakeCamera({0, 10, -10});
    cam._useOffsetFromPlayer = false;
    cam._lookAtTarget = true;
    // Limits the looked-at point, not the camera's angles: the target's z of 50 is cut to 5.
    cam._rotationClamps = {{2, -100, 5}};
    engine::Object& target = MakeTarget({0, 0, 50});
    cam.SetTarget(&target);
    env.RunFrames(1);
    engine::Object* fake = cam.FakeLookAtTarget();
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->Name(), "FakeLookAtTarget");
    EXPECT_EQ(fake->GetTransform().Position(), (engine::Vec3{0, 0, 5}));
    // The direction runs from the camera at {0, 10, -10} to the clamped point {0, 0, 5}.
    const engine::Vec3 want = engine::Normalized(engine::Vec3{0, -10, 15});
    const engine::Vec3 f = cam.GetTransform().Forward();
    EXPECT_NEAR(f.x, want.x, 1e-5f);
    EXPECT_NEAR(f.y, want.y, 1e-5f);
    EXPECT_NEAR(f.z, want.z, 1e-5f);
    EXPECT_EQ(cam.GetTransform().Position(), (engine::Vec3{0, 10, -10})) << "no offset: it stays";

    // The looked-at point becomes {0, 10, 5}, so the direction is {0, 0, 15} and the view is
    // level.
    cam._ignoreYForRot = true;
    env.RunFrames(1);
    EXPECT_NEAR(cam.GetTransform().Forward().y, 0, 1e-5f) << "the looked-at point keeps the camera's height";
}

}  // namespace
