/*
 * Hands the registry to each rate component's own Register function.
 */
#include "engagement/rate/RateComponents.h"

#include "engagement/rate/RateGameHelper.h"
#include "engagement/rate/RateGamePopup.h"

void RegisterRateComponents(engine::ComponentRegistry& registry) {
    RateGameHelper::Register(registry);
    RateGamePopup::Register(registry);
}
