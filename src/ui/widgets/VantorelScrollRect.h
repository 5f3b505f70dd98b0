#pragma once
// The engine's scroll view with a switch for its dragging: begin-drag, drag and end-drag
// reach it only while `_inputEnabled` holds.
#include "engine/ui/ScrollRect.h"

class VantorelScrollRect final : public engine::ScrollRect {
public:
    static void Register(engine::ComponentRegistry& registry);

    void OnBeginDrag(const engine::PointerEventData& event) override;
    void OnDrag(const engine::PointerEventData& event) override;
    void OnEndDrag(const engine::PointerEventData& event) override;

    // Configuration (template data).
    bool _inputEnabled = true;
};
