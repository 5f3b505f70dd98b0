#pragma once
// The car's steering model, free of the engine so it can be checked by itself: which way
// the player steers, how long the turn has lasted, the turn pose, and the torque factor.
#include "gameplay/car/ControlProfile.h"

struct SteeringState {
    float lastTurnValue = 0;       // input of the last frame that had input
    float currentTurnTime = 0;     // seconds; negative right after a change of direction
    float turnPose = 0;            // +1 full left, -1 full right
};

// -1 left, +1 right, 0 none. A held pointer wins over the keys; the exact middle is right.
float SteeringInput(float horizontalAxis, bool pointerHeld, float pointerX, float screenWidth);

// One frame with input `a` (non-zero): moves pose and turn time; returns the signed torque
// factor (a times the ramped amplitude) to scale by the frame time.
float Steer(SteeringState& state, const ControlProfile& profile, float a, float deltaTime, float poseRate);

// One frame without input: the pose relaxes, the turn time runs down.
void Relax(SteeringState& state, float deltaTime, float poseRate);

// lerp(min, max, turnTime / timeToMax) with the fraction clamped to [0, 1].
float SteeringAmplitude(const ControlProfile& profile, float turnTime);

// clamp(max(v * w - 1.5, 0), 0, 1): horizontal speed times spin.
float DriftAmount(float horizontalSpeed, float angularSpeed);

// Where the end turn heads from heading `h` (degrees, 0..360): {target, h in target's frame}.
struct EndTurnAim {
    float target = 0;
    float heading = 0;
};
EndTurnAim AimEndTurn(float h);
