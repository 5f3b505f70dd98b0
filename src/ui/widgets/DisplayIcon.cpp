/*
 * Makes the icon path loadable from templates under the key "_icon".
 */
#include "ui/widgets/DisplayIcon.h"

#include "engine/core/Templates.h"

void DisplayIcon::Register(engine::ComponentRegistry& registry) {
    registry.Register<DisplayIcon>("DisplayIcon").Field("_icon", &DisplayIcon::_icon);
}
