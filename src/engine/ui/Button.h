#pragma once
// A clickable element. A click (down and up on it) calls the onClick listeners and the
// calls set in its template (a target component and "Type.Method", called by name through
// the component registry), when the button is interactable: its own flag and the canvas
// groups above it. The target graphic (its own by default) is tinted by state.
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

#include <string>
#include <vector>

namespace engine {

class Button : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    enum class State { Normal, Pressed, Disabled };

    UiEvent<>& OnClick() { return _onClick; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);
    // Own flag and the canvas groups above.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }
    State CurrentState() const;

    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { _targetGraphic = graphic; }
    void SetColors(Color normal, Color pressed, Color disabled);

    // Clicks the button from code (a back key standing for it); ignored when not interactable.
    void Click();

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;

    static void Register(ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;

private:
    void ApplyTint();
    void InvokePersistentCalls();

    bool _interactable = true;
    bool _pressed = false;
    Handle<Graphic> _targetGraphic;
    Color _normalColor{1, 1, 1, 1};
    Color _pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<Handle<Component>> _onClickTargets;
    std::vector<std::string> _onClickMethods;  // "Type.Method", one per target
    UiEvent<> _onClick;
};

}  // namespace engine
