#pragma once
// A colour profile as template content: one per child of the colour manager's template,
// referenced from its "_colorProfileEntries" (templates read no arrays of records).
#include "engine/core/Component.h"
#include "gameplay/colors/ColorProfile.h"

namespace engine {
class ComponentRegistry;
}

class ColorProfileEntry final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    ColorProfile Profile() const { return {paintBallColor, splatColor, splatHitParticleColor, progressBarColor}; }

    engine::Color paintBallColor;
    engine::Color splatColor;
    engine::Color splatHitParticleColor;
    engine::Color progressBarColor;
};
