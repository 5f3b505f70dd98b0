/*
 * Makes the profile values readable from templates by name; Profile() later copies them into the
 * plain ControlProfile that DriveSystem collects when it is created.
 */
#include "gameplay/car/ControlProfileEntry.h"

#include "engine/core/Templates.h"

void ControlProfileEntry::Register(engine::ComponentRegistry& registry) {
    registry.Register<ControlProfileEntry>("ControlProfileEntry")
        .Field("profileId", &ControlProfileEntry::profileId)
        .Field("minSteeringAmplitude", &ControlProfileEntry::minSteeringAmplitude)
        .Field("maxSteeringAmplitude", &ControlProfileEntry::maxSteeringAmplitude)
        .Field("timeToMaxSteeringAmplitude", &ControlProfileEntry::timeToMaxSteeringAmplitude)
        .Field("speed", &ControlProfileEntry::speed);
}
