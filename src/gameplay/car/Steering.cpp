/*
 * Turns the player's input into a signed torque factor and keeps the turn's history in a
 * SteeringState owned by the caller. Each frame goes either to Steer, when there is input, or to
 * Relax, when there is none. Steer updates the turn time first and then ramps the amplitude from
 * it.
 */
#include "gameplay/car/Steering.h"

#include <algorithm>
#include <cmath>

float SteeringInput(float horizontalAxis, bool pointerHeld, float pointerX, float screenWidth) {
    if (pointerHeld) return pointerX - screenWidth / 2 < 0 ? -1.0f : 1.0f;
    if (horizontalAxis > 0) return 1.0f;
    if (horizontalAxis < 0) return -1.0f;
    return 0.0f;
}

float SteeringAmplitude(const ControlProfile& profile, float turnTime) {
    const float span = profile.timeToMaxSteeringAmplitude;
    // A span of zero or less gives full amplitude at once and avoids the division.
    const float t = span > 0 ? std::clamp(turnTime / span, 0.0f, 1.0f) : 1.0f;
    return profile.minSteeringAmplitude + (profile.maxSteeringAmplitude - profile.minSteeringAmplitude) * t;
}

float Steer(SteeringState& state, const ControlProfile& profile, float a, float deltaTime, float poseRate) {
    if (a < 0)
        state.turnPose = std::min(state.turnPose + poseRate * deltaTime, 1.0f);
    else
        state.turnPose = std::max(state.turnPose - poseRate * deltaTime, -1.0f);
    // After 0.4 s to the left, a right input sets the time to -0.4; it then climbs through zero,
    // and the clamp in SteeringAmplitude holds the minimum until it is positive.
    const bool sameWay = (a < 0 && state.lastTurnValue <= 0) || (a > 0 && state.lastTurnValue > 0);
    // A change of direction has to work off the earlier turn before the strength climbs again.
    state.currentTurnTime = sameWay ? std::min(state.currentTurnTime + deltaTime, profile.timeToMaxSteeringAmplitude)
                                    : -std::fabs(state.currentTurnTime);
    state.lastTurnValue = a;
    return a * SteeringAmplitude(profile, state.currentTurnTime);
}

// Leaves lastTurnValue alone, so a pause does not hide a change of direction from the next Steer.
void Relax(SteeringState& state, float deltaTime, float poseRate) {
    const float step = poseRate * deltaTime;
    if (state.turnPose < 0)
        state.turnPose = std::min(state.turnPose + step, 0.0f);
    else if (state.turnPose > 0)
        state.turnPose = std::max(state.turnPose - step, 0.0f);
    // The absolute value lets a negative time run down too: -0.4 with a 0.1 s frame becomes 0.3.
    state.currentTurnTime = std::max(0.0f, std::fabs(state.currentTurnTime) - deltaTime);
}

float DriftAmount(float horizontalSpeed, float angularSpeed) {
    // Speed 4 with spin 0.5 gives 2 - 1.5 = 0.5; products up to 1.5 give no drift.
    return std::clamp(std::max(horizontalSpeed * angularSpeed - 1.5f, 0.0f), 0.0f, 1.0f);
}

EndTurnAim AimEndTurn(float h) {
    if (h <= 180) return {90.0f, h};
    // A heading of 270 becomes -90 and is already on target; 200 becomes -160.
    return {-90.0f, h - 360.0f};
}
