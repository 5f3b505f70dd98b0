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

    UiEvent<>& OnClick() { return onClick_; }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Own flag and the canvas groups above.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    State CurrentState() const;

    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }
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

    bool interactable_ = true;
    bool pressed_ = false;
    Handle<Graphic> targetGraphic_;
    Color normalColor_{1, 1, 1, 1};
    Color pressedColor_{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<Handle<Component>> onClickTargets_;
    std::vector<std::string> onClickMethods_;  // "Type.Method", one per target
    UiEvent<> onClick_;
};

}  // namespace engine
