/*
 * Hands the three drag events on to ScrollRect while _inputEnabled is set and drops them
 * otherwise. The flag is read afresh for each event and is registered next to the scroll fields,
 * so templates can set it too.
 */
#include "ui/widgets/VantorelScrollRect.h"

#include "engine/core/Templates.h"

void VantorelScrollRect::Register(engine::ComponentRegistry& registry) {
    auto registration = registry.Register<VantorelScrollRect>("VantorelScrollRect");
    RegisterScrollFields(registration);
    registration.Field("_inputEnabled", &VantorelScrollRect::_inputEnabled);
}

void VantorelScrollRect::OnBeginDrag(const engine::PointerEventData& event) {
    if (_inputEnabled) ScrollRect::OnBeginDrag(event);
}

void VantorelScrollRect::OnDrag(const engine::PointerEventData& event) {
    if (_inputEnabled) ScrollRect::OnDrag(event);
}

void VantorelScrollRect::OnEndDrag(const engine::PointerEventData& event) {
    if (_inputEnabled) ScrollRect::OnEndDrag(event);
}
