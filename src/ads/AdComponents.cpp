/*
 * Registers the ad pacing manager and the debug panel's component type.
 */
#include "ads/AdComponents.h"

#include "ads/debug/AdDebugPanel.h"
#include "ads/pacing/AdManager.h"

void RegisterAdComponents(engine::ComponentRegistry& registry) {
    AdManager::Register(registry);
    AdDebugPanel::Register(registry);
}
