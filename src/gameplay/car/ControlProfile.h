#pragma once
// One handling profile of the car: how hard it steers and pushes.
#include <string>

struct ControlProfile {
    std::string profileId;
    float minSteeringAmplitude = 0;        // torque factor at the start of a turn
    float maxSteeringAmplitude = 0;        // once the turn has lasted timeToMaxSteeringAmplitude
    float timeToMaxSteeringAmplitude = 1;  // seconds
    float speed = 0;                       // forward force factor
};
