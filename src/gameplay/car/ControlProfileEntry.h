#pragma once
// A control profile as template content: one per child of the car template, referenced from
// the car's "_controlProfiles" (templates read no arrays of records).
#include "engine/core/Component.h"
#include "gameplay/car/ControlProfile.h"

namespace engine {
class ComponentRegistry;
}

class ControlProfileEntry final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    ControlProfile Profile() const {
        return {profileId, minSteeringAmplitude, maxSteeringAmplitude, timeToMaxSteeringAmplitude, speed};
    }

    std::string profileId;
    float minSteeringAmplitude = 0;
    float maxSteeringAmplitude = 0;
    float timeToMaxSteeringAmplitude = 1;
    float speed = 0;
};
