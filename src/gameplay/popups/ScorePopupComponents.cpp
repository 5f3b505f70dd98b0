/*
 * Passes one registry to the Register functions of the pop-up manager and its label, manager
 * first.
 */
#include "gameplay/popups/ScorePopupComponents.h"

#include "engine/core/Templates.h"
#include "gameplay/popups/ScoreEffect.h"
#include "gameplay/popups/ScoreEffectManager.h"

void RegisterScorePopupComponents(engine::ComponentRegistry& registry) {
    ScoreEffectManager::Register(registry);
    ScoreEffect::Register(registry);
}
