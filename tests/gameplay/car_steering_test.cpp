/*
 * Checks the steering arithmetic on plain values, without an engine or a car. SteeringInput turns
 * touch or keys into -1, 0 or 1, Steer and Relax carry a SteeringState from step to step, and
 * AimEndTurn picks the side for the final swing.
 */
#include "gameplay/car/Steering.h"

#include <gtest/gtest.h>

namespace {

const ControlProfile kProfile{"Test", 10, 30, 1.0f, 5};

TEST(CarSteering, InputFollowsTheHeldHalfElseTheKeys) {
    struct Case {
        float axis;
        bool held;
        float x;
        float expected;
    } const cases[] = {
        {0, false, 0, 0},      {0.3f, false, 0, 1},   {-0.01f, false, 0, -1}, {0, true, 269, -1},
        {0, true, 270, 1},     {0, true, 500, 1},     {1, true, 10, -1},
    };
    // Keys count by sign alone, so -0.01 gives a full -1, and a held touch overrides them: axis 1
    // with x 10 still steers left.
    for (const Case& c : cases) EXPECT_EQ(SteeringInput(c.axis, c.held, c.x, 540), c.expected) << c.axis << " " << c.x;
}

TEST(CarSteering, TheTurnRampsAndAReversalStartsFromTheMinimum) {
    SteeringState s;
    EXPECT_FLOAT_EQ(Steer(s, kProfile, 1, 0.5f, 6), 10);   // first right turn from rest: -|0|
    EXPECT_FLOAT_EQ(Steer(s, kProfile, 1, 0.5f, 6), 20);   // half-way
    EXPECT_FLOAT_EQ(Steer(s, kProfile, 1, 0.5f, 6), 30);
    EXPECT_FLOAT_EQ(Steer(s, kProfile, 1, 0.5f, 6), 30);   // capped at the time to max
    EXPECT_FLOAT_EQ(Steer(s, kProfile, -1, 0.5f, 6), -10); // reversal: back to the minimum at once
    // A reversal sets the turn time to minus its old size, here 1. Steps of 0.5 bring it to -0.5,
    // 0 and 0.5, and the amplitude stays at the minimum until it is above zero.
    EXPECT_FLOAT_EQ(s.currentTurnTime, -1.0f);
    EXPECT_FLOAT_EQ(Steer(s, kProfile, -1, 0.5f, 6), -10); // working off the earlier turn
    EXPECT_FLOAT_EQ(Steer(s, kProfile, -1, 0.5f, 6), -10);
    EXPECT_FLOAT_EQ(Steer(s, kProfile, -1, 0.5f, 6), -20);
    EXPECT_FLOAT_EQ(s.turnPose, 1.0f);
}

TEST(CarSteering, ReleasingRelaxesPoseAndTurnTime) {
    SteeringState s{1, 0.5f, -0.4f};
    // The pose moves towards zero by 0.05 * 6 = 0.3, and the second call stops at 0 instead of
    // overshooting to 0.2.
    Relax(s, 0.05f, 6);
    EXPECT_FLOAT_EQ(s.turnPose, -0.1f);
    EXPECT_FLOAT_EQ(s.currentTurnTime, 0.45f);
    EXPECT_FLOAT_EQ(s.lastTurnValue, 1);
    Relax(s, 0.05f, 6);
    EXPECT_FLOAT_EQ(s.turnPose, 0);
}

TEST(CarSteering, DriftAndTheEndTurnAim) {
    EXPECT_FLOAT_EQ(DriftAmount(1, 1.5f), 0);
    EXPECT_FLOAT_EQ(DriftAmount(2, 1), 0.5f);
    EXPECT_FLOAT_EQ(DriftAmount(3, 3), 1);
    struct Case {
        float h, target, heading;
    } const cases[] = {{180, 90, 180}, {181, -90, -179}, {0, 90, 0}, {359, -90, -1}};
    for (const Case& c : cases) {
        const EndTurnAim aim = AimEndTurn(c.h);
        EXPECT_FLOAT_EQ(aim.target, c.target) << c.h;
        EXPECT_FLOAT_EQ(aim.heading, c.heading) << c.h;
    }
}

}  // namespace
