/*
 * Passes the given registry on to each car component's own Register function.
 */
#include "gameplay/car/CarComponents.h"

#include "gameplay/car/ControlProfileEntry.h"
#include "gameplay/car/DriveSystem.h"

void RegisterCarComponents(engine::ComponentRegistry& registry) {
    DriveSystem::Register(registry);
    ControlProfileEntry::Register(registry);
}
