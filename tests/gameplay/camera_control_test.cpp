// The main camera: follows the car at a blend of two framings, smoothed by the car's speed.
#include "GameTestEnvironment.h"

#include "engine/physics/Rigidbody.h"
#include "bootstrap/AppFoundation.h"
#include "gameplay/camera/CameraControl.h"
#include "gameplay/car/DriveSystem.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Checks the camera's blend value, position and direction against values worked out separately
// from the same two framings. A test makes a car, hands its Rigidbody to the camera and runs
// frames; the camera turns the car's speed into a place between the framings and moves its blend
// towards it. The fixture keeps the newest car's DriveSystem, because disabling that component
// changes how the camera blends. The environment is a member, so the application is already built
// when the constructor adds the camera.
class CameraControlTest : public ::testing::Test {
protected:
    CameraControlTest() {
        // The environment's constructor resets the foundation, so this has to come after it;
        // members are built before this body runs.
        Vantorel::AppFoundation::BaseInit();
        camera = &env.engine->CreateObject("MainCamera").AddComponent<CameraControl>();
        // ExpectFraming repeats these offsets and rotations, and the speed table relies on the
        // bounds 2 and 6, so they have to change together.
        camera->PositionOffsetFrom({0, 5, -4});
        camera->PositionOffsetTo({0, 9, -8});
        camera->RotationFrom({40, 0, 0});
        camera->RotationTo({60, 0, 10});
        camera->VelocityFrom(2);
        camera->VelocityTo(6);
    }
    engine::Rigidbody& MakeCar(engine::Vec3 position) {
        engine::Object& car = env.engine->CreateObject("Car");
        car.GetTransform().SetPosition(position);
        engine::Rigidbody& rb = car.AddComponent<engine::Rigidbody>();
        rb.SetUseGravity(false);  // no road under it: it keeps the speed it is given
        // Each call replaces the stored pointer, so drive refers to the last car made.
        drive = &car.AddComponent<DriveSystem>();
        return rb;
    }
    void ExpectFraming(float lerp, engine::Vec3 carPosition) const {
        const engine::Transform& t = camera->GetTransform();
        // Halfway, at 0.5, the offset is {0, 7, -6} from the car.
        const engine::Vec3 want = carPosition + engine::Lerp(engine::Vec3{0, 5, -4}, engine::Vec3{0, 9, -8}, lerp);
        EXPECT_NEAR(t.Position().x, want.x, 1e-4f);
        EXPECT_NEAR(t.Position().y, want.y, 1e-4f);
        EXPECT_NEAR(t.Position().z, want.z, 1e-4f);
        const engine::Quat q = engine::Quat::Euler(engine::Lerp(engine::Vec3{40, 0, 0}, engine::Vec3{60, 0, 10}, lerp));
        // Comparing forward vectors gives the same answer for q and -q, which are one rotation.
        const engine::Vec3 f = t.Forward(), wf = engine::Rotate(q, {0, 0, 1});
        EXPECT_NEAR(f.x, wf.x, 1e-4f);
        EXPECT_NEAR(f.y, wf.y, 1e-4f);
        EXPECT_NEAR(f.z, wf.z, 1e-4f);
    }

    GameTestEnvironment env;
    CameraControl* camera = nullptr;
    DriveSystem* drive = nullptr;
};

struct SpeedCase {
    const char* name;
    float speed;
    float target;  // the speed's place between the two framings
    friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }
};

class SpeedTable : public CameraControlTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedTable, TheBlendMovesThirtyPercentOfTheWayEachFrame) {
    const SpeedCase& c = GetParam();
    const engine::Vec3 carAt{3, 0, 1};
    engine::Rigidbody& rb = MakeCar(carAt);
    rb.SetVelocity({0, 0, c.speed});
    camera->SetElementToFollow(&rb);
    float lerp = 0;
    for (int frame = 0; frame < 4; ++frame) {
        env.RunFrames(1);
        // For a target of 1 the blend runs 0.3, 0.51, 0.657, 0.7599; for 0.5 it takes half of
        // each.
        lerp = c.target * 0.3f + lerp * 0.7f;
        EXPECT_NEAR(camera->CurrentLerpValue(), lerp, 1e-5f) << "frame " << frame;
        // The car moves on during the frame, so its position is read afterwards instead of using
        // carAt.
        ExpectFraming(lerp, rb.GetTransform().Position());
    }
}

// The target is the speed's share of the range 2 to 6, held within 0 and 1: speed 4 gives (4 - 2)
// / (6 - 2) = 0.5, and 20 gives 1. The names become test name suffixes, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Speeds, SpeedTable,
                         ::testing::Values(SpeedCase{"AtRest", 0, 0}, SpeedCase{"AtTheLowBound", 2, 0},
                                           SpeedCase{"Between", 4, 0.5f}, SpeedCase{"AtTheHighBound", 6, 1},
                                           SpeedCase{"Faster", 20, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraControlTest, ADisabledCarControllerJumpsToTheFastFramingInOneFrame) {
    engine::Rigidbody& rb = MakeCar({0, 0, 0});
    camera->SetElementToFollow(&rb);
    env.RunFrames(1);
    EXPECT_FLOAT_EQ(camera->CurrentLerpValue(), 0);
    // The car stands still, so its speed alone would keep the blend at 0, and smoothing towards 1
    // would reach only 0.3 in this frame.
    drive->SetEnabled(false);
    env.RunFrames(1);
    EXPECT_FLOAT_EQ(camera->CurrentLerpValue(), 1);
    ExpectFraming(1, {0, 0, 0});
}

TEST_F(CameraControlTest, ANewCarRestartsTheBlendAndAnEmptyOneStopsTheFollowing) {
    engine::Rigidbody& first = MakeCar({0, 0, 0});
    first.SetVelocity({0, 0, 10});
    camera->SetElementToFollow(&first);
    env.RunFrames(5);
    // Five frames towards 1 leave 0.7^5, about 0.168, still to go, so the blend is near 0.832.
    EXPECT_GT(camera->CurrentLerpValue(), 0.8f);

    engine::Rigidbody& second = MakeCar({10, 0, 10});
    camera->SetElementToFollow(&second);
    // The blend drops to 0 inside the call, before a frame runs; the second car is at rest, so it
    // then stays there.
    EXPECT_EQ(camera->CurrentLerpValue(), 0);
    env.RunFrames(1);
    ExpectFraming(0, {10, 0, 10});

    camera->SetElementToFollow(nullptr);
    EXPECT_EQ(camera->ElementToFollow(), nullptr);
    const engine::Vec3 before = camera->GetTransform().Position();
    second.GetTransform().SetPosition({-5, 0, -5});
    env.RunFrames(2);
    // Exact equality is meant: with nothing to follow, the camera must not be moved at all, even
    // though the old car has jumped.
    EXPECT_EQ(camera->GetTransform().Position(), before);
}

}  // namespace
