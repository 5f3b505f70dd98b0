/*
 * Puts a car built from the real template on a flat floor and drives it frame by frame with
 * scripted touches, then reads its motor, steering, body and haptics. Each test builds its own
 * CarWorld, so no steering state carries over from one world to the next. StartDriving has to run
 * before a press can steer, because the first press after the game starts is the one that starts
 * the motor. Game start and win are raised on the event hub, and haptics are read from the
 * recorded bridge calls, which the tests clear just before the part they measure.
 */
#include "car_test_fixture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Counts motor starts. The delegate is bound to this object's address, so the object has to
// outlive its place in the event's list.
class MotorStarts {
public:
    void OnMotorStarted(Vantorel::Patterns::Observer::CallbackData*) { ++count; }
    int count = 0;
};

using Delegate = Vantorel::Patterns::Observer::Callback<>::Delegate;

TEST(CarDriveSystem, TemplateLoadsWithTheNimbleProfile) {
    CarWorld w;
    ASSERT_NE(w.car, nullptr);
    w.env.RunFrames(1);
    EXPECT_EQ(w.car->ActiveProfile().profileId, "Nimble");
    // The ramp test below needs a real gap between the two amplitudes; with equal ones the factor
    // could not grow while a half is held.
    EXPECT_GT(w.car->ActiveProfile().maxSteeringAmplitude, w.car->ActiveProfile().minSteeringAmplitude);
    EXPECT_EQ(w.env.log.Count("No active profile found"), 0);
    // IsDriving is static and is asked without a car, so a value left on by an earlier test in the
    // same process would show up here.
    EXPECT_FALSE(DriveSystem::IsDriving());
}

TEST(CarDriveSystem, ArmsOneFixedStepAfterStartGameAndTheFirstTouchStartsTheMotorOnce) {
    CarWorld w;
    ASSERT_NE(w.car, nullptr);
    MotorStarts starts;
    w.Events().OnMotorStarted.Add(Delegate::Bind<&MotorStarts::OnMotorStarted>(&starts));
    // The car subscribes to the hub on its first tick, so an OnStartGame raised before any frame
    // had run would not reach it.
    w.env.RunFrames(2);

    // The touch that starts the game (its down edge is in the frame the menu raises
    // OnStartGame) must not start the motor, though the car arms in the next frame.
    w.input.ScriptPointerDown({100, 100});
    // This frame uses up the press's down edge before the game starts. From here on the finger is
    // merely held.
    w.env.RunFrames(1);
    w.Events().OnStartGame.Call(nullptr);
    EXPECT_FALSE(w.car->NextTouchTurnsMotorOn());
    w.env.RunFrames(1);
    EXPECT_TRUE(w.car->NextTouchTurnsMotorOn());
    EXPECT_FALSE(w.car->MotorOn());
    // Lifting the finger must not start the motor either, and it leaves the car armed for the next
    // press.
    w.input.ScriptPointerUp();
    w.env.RunFrames(2);
    EXPECT_TRUE(w.car->NextTouchTurnsMotorOn());
    EXPECT_FALSE(w.car->MotorOn());
    EXPECT_EQ(starts.count, 0);

    // This is the first down edge since the car was armed, so one frame is enough to turn the
    // motor on.
    w.input.ScriptPointerDown({100, 100});
    w.env.RunFrames(1);
    EXPECT_TRUE(w.car->MotorOn());
    EXPECT_TRUE(DriveSystem::IsDriving());
    w.input.ScriptPointerUp();
    w.env.RunFrames(1);
    // Another press while the motor runs must not announce a second start, so the count stays at
    // 1.
    w.input.ScriptPointerDown({100, 100});
    w.env.RunFrames(1);
    EXPECT_EQ(starts.count, 1);
    // The counter is declared after the world and is destroyed before it, so it has to leave the
    // event here or the hub would keep a pointer to a dead object. The delegate is bound afresh
    // from the same method and object to name the same entry.
    w.Events().OnMotorStarted.Remove(Delegate::Bind<&MotorStarts::OnMotorStarted>(&starts));
}

TEST(CarDriveSystem, HoldingAHalfTurnsThatWayAndTheTorqueRamps) {
    struct Case {
        const char* name;
        float x;
        float sign;  // of the yaw rate: + turns right
    } const cases[] = {
        {"right half", CarWorld::kScreen.x * 0.75f, +1},
        {"left half", CarWorld::kScreen.x * 0.25f, -1},
        {"exact middle steers right", CarWorld::kScreen.x / 2, +1},
    };
    for (const Case& c : cases) {
        CarWorld w;
        ASSERT_NE(w.car, nullptr);
        w.StartDriving();
        const float start = w.Heading();
        w.input.ScriptPointerDown({c.x, 300});
        w.env.RunFrames(1);
        const float first = std::fabs(w.car->LastSteeringFactor());
        const ControlProfile& profile = w.car->ActiveProfile();
        // The amplitude grows linearly from minimum to maximum over timeToMaxSteeringAmplitude.
        // For example, 10 to 30 over 1 s adds 0.4 in a frame of 0.02 s. The first reading may lie
        // anywhere from the minimum to one such frame above it, and the factor 1.001 leaves room
        // for float rounding.
        const float oneFrameOfRamp = (profile.maxSteeringAmplitude - profile.minSteeringAmplitude) *
                                     GameTestEnvironment::kFrame / profile.timeToMaxSteeringAmplitude;
        EXPECT_GE(first, profile.minSteeringAmplitude) << c.name;
        EXPECT_LE(first, profile.minSteeringAmplitude + oneFrameOfRamp * 1.001f) << c.name;
        w.env.RunFrames(5);
        const float later = std::fabs(w.car->LastSteeringFactor());
        EXPECT_GT(later, first) << c.name;
        w.env.RunFrames(40);  // past the time to the maximum
        EXPECT_FLOAT_EQ(std::fabs(w.car->LastSteeringFactor()), w.car->ActiveProfile().maxSteeringAmplitude) << c.name;
        EXPECT_EQ(w.car->LastSteeringFactor() > 0 ? 1.0f : -1.0f, c.sign) << c.name;
        EXPECT_EQ(w.Body().AngularVelocity().y > 0 ? 1.0f : -1.0f, c.sign) << c.name;
        // The remainder brings the difference into -180 to 180, so a turn from 350 to 10 counts as
        // 20 and not as -340. Multiplying by the sign then makes a left turn positive too. This
        // works while the car turns less than half a circle.
        const float turned = std::remainder(w.Heading() - start, 360.0f);
        EXPECT_GT(turned * c.sign, 20.0f) << c.name;
    }
}

TEST(CarDriveSystem, ReleasingGoesStraightAlongTheHeading) {
    CarWorld w;
    ASSERT_NE(w.car, nullptr);
    w.StartDriving();
    w.input.ScriptPointerDown({CarWorld::kScreen.x * 0.75f, 300});
    w.env.RunFrames(20);
    w.input.ScriptPointerUp();
    w.env.RunFrames(60);  // the spin dies down under the angular drag
    const float heading = w.Heading();
    const engine::Vec3 p0 = w.car->GetTransform().Position();
    w.env.RunFrames(60);
    EXPECT_NEAR(std::remainder(w.Heading() - heading, 360.0f), 0.0f, 1.0f);
    const engine::Vec3 moved = w.car->GetTransform().Position() - p0;
    const engine::Vec3 forward = w.car->GetTransform().Forward();
    // The dot product with the heading gives the distance driven forwards, and the cross product
    // below gives the sideways part. Sideways slip may be up to 15% of the forward distance, so 2
    // units ahead allow 0.3 to the side.
    const float along = moved.x * forward.x + moved.z * forward.z;
    EXPECT_GT(along, 1.0f);
    EXPECT_NEAR(std::fabs(moved.x * forward.z - moved.z * forward.x), 0.0f, 0.15f * along);
}

TEST(CarDriveSystem, DrivingThroughAPaintBallBurstsIt) {
    struct Case {
        const char* name;
        bool motorOn;
        float z;  // where the ball sits ahead of the car
    } const cases[] = {{"while driving", true, 2.0f}, {"with the motor off, at the car", false, 0.0f}};
    for (const Case& c : cases) {
        CarWorld w;
        ASSERT_NE(w.car, nullptr);
        engine::Object& ball = w.env.engine->CreateObject("Ball");
        ball.SetTag("SplatIt");
        ball.GetTransform().SetPosition({0, 0.5f, c.z});
        auto& trigger = ball.AddComponent<engine::SphereCollider>();
        trigger.SetRadius(0.35f);
        trigger.SetIsTrigger(true);
        auto& paint = ball.AddComponent<PaintBall>();
        // Without the motor the car stays where it was placed, so that case puts the ball at the
        // car's own position to get the overlap.
        if (c.motorOn) w.StartDriving();
        platform::ClearRecordedBridgeCalls();
        w.env.RunFrames(90);
        // The burst deactivates the ball and does not destroy it, which is why both references can
        // still be read after the frames.
        EXPECT_TRUE(paint.IsBurst()) << c.name;
        EXPECT_FALSE(ball.ActiveSelf()) << c.name;
        EXPECT_EQ(w.AllHapticCalls(), 0) << c.name;  // the pickup's selection kind never reaches the bridge
    }
}

TEST(CarDriveSystem, AHardHitFiresHapticsOnceWithItsKind) {
    // Impulse = mass (40) x closing speed with no bounce: 1.5 -> 60, 3.5 -> 140, 6 -> 240.
    struct Case {
        const char* name;
        float speed;
        int light, medium;
    } const cases[] = {{"soft", 1.5f, 0, 0}, {"light", 3.5f, 1, 0}, {"medium", 6.0f, 0, 1}};
    for (const Case& c : cases) {
        CarWorld w;
        ASSERT_NE(w.car, nullptr);
        engine::Object& wall = w.env.engine->CreateObject("Wall");
        wall.GetTransform().SetPosition({0, 0.5f, 0.75f});
        wall.AddComponent<engine::BoxCollider>().SetSize({4, 1, 0.2f});
        w.env.RunFrames(30);  // settled on the floor
        platform::ClearRecordedBridgeCalls();
        // With no drag, and with the motor never started, the car should meet the wall at about
        // the speed set here, which the impulses worked out above depend on. The wall's near face
        // is at z 0.65, half its 0.2 thickness before its centre.
        w.Body().SetDrag(0);
        w.Body().SetVelocity({0, 0, c.speed});
        w.env.RunFrames(30);
        EXPECT_EQ(w.HapticCalls(0), c.light) << c.name;
        EXPECT_EQ(w.HapticCalls(1), c.medium) << c.name;
        // The total catches a call of some other type, which the two counts above would miss.
        EXPECT_EQ(w.AllHapticCalls(), c.light + c.medium) << c.name;
    }
}

TEST(CarDriveSystem, WinningTurnsTheMotorOffAndSwingsTheCarSideways) {
    CarWorld w;
    ASSERT_NE(w.car, nullptr);
    w.StartDriving();
    w.env.RunFrames(30);
    // Read before the event, because the win handler multiplies the drag by 5 during the call
    // itself, without waiting for a frame.
    const float drag = w.Body().Drag();
    w.Events().OnGameWon.Call(nullptr);
    EXPECT_FALSE(w.car->MotorOn());
    EXPECT_FALSE(DriveSystem::IsDriving());
    EXPECT_FLOAT_EQ(w.Body().Drag(), drag * 5);
    w.env.RunFrames(240);
    const float h = w.Heading();
    // Either side is a valid end: the car aims at 90 or -90 depending on its heading at the win,
    // and -90 reads as 270 here.
    EXPECT_TRUE(std::fabs(h - 90) < 25 || std::fabs(h - 270) < 25) << h;
}

// The same scripted presses twice: the car ends in bit-identical places.
std::vector<engine::Vec3> ScriptedRun() {
    CarWorld w;
    std::vector<engine::Vec3> out;
    // An empty result fails the check for 200 positions in the test below.
    if (!w.car) return out;
    w.StartDriving();
    // On a screen 540 wide, 400 steers right, 100 steers left and 270 is the exact middle, which
    // counts as right.
    const float xs[] = {400, 100, 400, 270, 100};
    for (int i = 0; i < 200; ++i) {
        // Each block of 40 frames holds a press for 25 frames and leaves 15 free. The 200 frames
        // make five blocks, so each x is used once.
        if (i % 40 == 0) w.input.ScriptPointerDown({xs[(i / 40) % 5], 200});
        if (i % 40 == 25) w.input.ScriptPointerUp();
        w.env.RunFrames(1);
        out.push_back(w.car->GetTransform().Position());
    }
    return out;
}

TEST(CarDriveSystem, TheSameInputGivesBitIdenticalPositions) {
    const auto a = ScriptedRun();
    const auto b = ScriptedRun();
    ASSERT_EQ(a.size(), 200u);
    ASSERT_EQ(a.size(), b.size());
    // Comparing bytes is stricter than comparing floats, since 0 and -0 would be equal as numbers.
    // The size checks come first because the length is taken from one run and used for both.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(engine::Vec3)), 0);
    // A car that never moved would also give two identical runs.
    EXPECT_GT(engine::Length(a.back() - a.front()), 1.0f);  // it did drive
}

}  // namespace
