/*
 * Gives the registry the template fields of the label pool and its labels, and AnimationComplete
 * as a method callable by name.
 */
#include "gameplay/scorepopups/ScorePopupComponents.h"

#include "engine/core/Templates.h"
#include "gameplay/scorepopups/ScoreEffect.h"
#include "gameplay/scorepopups/ScoreEffectManager.h"

void RegisterScorePopupComponents(engine::ComponentRegistry& registry) {
    ScoreEffectManager::Register(registry);
    ScoreEffect::Register(registry);
}
