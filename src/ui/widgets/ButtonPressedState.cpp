/*
 * Makes the pressed-state component available to templates, without fields or methods.
 */
#include "ui/widgets/ButtonPressedState.h"

#include "engine/core/Templates.h"

void ButtonPressedState::Register(engine::ComponentRegistry& registry) {
    registry.Register<ButtonPressedState>("ButtonPressedState");
}
