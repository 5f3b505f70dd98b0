/*
 * Passes the registry on to the settings panel's one component type.
 */
#include "ui/settings/SettingsComponents.h"

#include "ui/settings/SettingsMenu.h"

namespace Vantorel {

void RegisterSettingsComponents(engine::ComponentRegistry& registry) { SettingsMenu::Register(registry); }

}  // namespace Vantorel
