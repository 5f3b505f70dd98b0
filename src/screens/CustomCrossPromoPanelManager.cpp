/*
 * Answers the cross-promotion panel's two level questions by reading the current player's level
 * counter afresh on each call, so nothing is cached here.
 */
#include "screens/CustomCrossPromoPanelManager.h"

#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"

namespace {

const ProgressDataStore* Progress() {
    PlayerImpl* player = PlayerImpl::CurrentPlayer();
    return player ? player->Get<ProgressDataStore>() : nullptr;
}

}  // namespace

void CustomCrossPromoPanelManager::Register(engine::ComponentRegistry& registry) {
    auto registration = registry.Register<CustomCrossPromoPanelManager>("CustomCrossPromoPanelManager");
    AddFields(registration);
}

bool CustomCrossPromoPanelManager::HasReachedMinLevel(std::int32_t level) {
    const ProgressDataStore* progress = Progress();
    return progress != nullptr && progress->LevelCounter() >= level;
}

// True while the counter is at or below the given level: with a counter of 5, level 5 holds and
// level 4 does not.
bool CustomCrossPromoPanelManager::HasReachedMaxLevel(std::int32_t level) {
    const ProgressDataStore* progress = Progress();
    return progress != nullptr && level >= progress->LevelCounter();
}
