/*
 * Gathers the registrations behind a level's templates in one call: each component type adds
 * itself to the registry passed in, and nothing is kept here. A type has to be registered before a
 * template that names it can be instantiated.
 */
#include "gameplay/level/LevelComponents.h"

#include "engine/core/Templates.h"
#include "gameplay/colors/ColorManager.h"
#include "gameplay/colors/ColorProfileEntry.h"
#include "gameplay/colors/GameEnvironmentManager.h"
#include "gameplay/colors/EnvironmentManager.h"
#include "gameplay/colors/GameIncludeForEnvironment.h"
#include "gameplay/colors/IncludeForEnvironment.h"
#include "gameplay/level/ExperimentTrackSet.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/level/PaintBall.h"
#include "gameplay/level/TrackConnector.h"
#include "gameplay/level/TrackModuleConnector.h"
#include "gameplay/colors/EnvironmentLook.h"
#include "gameplay/colors/EnvironmentScenery.h"
#include "gameplay/scorepopups/ScorePopupComponents.h"

void RegisterLevelComponents(engine::ComponentRegistry& registry) {
    LevelManager::Register(registry);
    // Needed beside LevelManager because its experiment field holds handles to components of this
    // type.
    ExperimentTrackSet::Register(registry);
    TrackModuleConnector::Register(registry);
    TrackConnector::Register(registry);
    PaintBall::Register(registry);
    GameEnvironmentManager::Register(registry);
    GameIncludeForEnvironment::Register(registry);
    EnvironmentScenery::Register(registry);
    EnvironmentLook::Register(registry);
    // The environment types in the Vantorel namespace are separate from the Game ones above, so
    // both pairs are registered.
    Vantorel::EnvironmentManager::Register(registry);
    Vantorel::IncludeForEnvironment::Register(registry);
    ColorManager::Register(registry);
    ColorProfileEntry::Register(registry);
    // The level manager's template carries the pop-up manager.
    RegisterScorePopupComponents(registry);
}
