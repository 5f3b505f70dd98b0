/*
 * Binds the four colours to template fields of the same names; Profile() then copies them into the
 * plain record that the colour manager stores.
 */
#include "gameplay/colors/ColorProfileEntry.h"

#include "engine/core/Templates.h"

void ColorProfileEntry::Register(engine::ComponentRegistry& registry) {
    registry.Register<ColorProfileEntry>("ColorProfileEntry")
        .Field("paintBallColor", &ColorProfileEntry::paintBallColor)
        .Field("splatColor", &ColorProfileEntry::splatColor)
        .Field("splatHitParticleColor", &ColorProfileEntry::splatHitParticleColor)
        .Field("progressBarColor", &ColorProfileEntry::progressBarColor);
}
