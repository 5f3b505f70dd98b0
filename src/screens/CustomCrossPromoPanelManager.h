#pragma once
// The game's cross-promotion panel: the level conditions read the player's progress record
// (no record: the conditions do not hold).
#include "engagement/xpromo/CrossPromoPanelManager.h"

#include <cstdint>

class CustomCrossPromoPanelManager final : public Vantorel::CrossPromoPanelManager {
public:
    static void Register(engine::ComponentRegistry& registry);

    bool HasReachedMinLevel(std::int32_t level) override;
    bool HasReachedMaxLevel(std::int32_t level) override;
};
