/*
 * Hands the registry to the Register functions of the video player and the promotion panel.
 */
#include "engagement/xpromo/CrossPromoComponents.h"

#include "engagement/xpromo/CrossPromoPanelManager.h"
#include "engine/video/VideoPlayer.h"

void RegisterCrossPromoComponents(engine::ComponentRegistry& registry) {
    engine::VideoPlayer::Register(registry);
    Vantorel::CrossPromoPanelManager::Register(registry);
}
