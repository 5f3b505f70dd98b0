#pragma once
// A value between min and max, set by pressing or dragging across the slider's rectangle.
// The fill rectangle's anchors grow with the value (anchorMin 0, anchorMax at the value on
// the slider's axis); the handle's anchors sit at the value.
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

#include <cstdint>

namespace engine {

class Slider : public Component, public PointerDownHandler, public DragHandler {
public:
    enum class Direction : std::int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    void SetRange(float min, float max);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    float Value() const { return value_; }
    // Clamped (and rounded for whole numbers); the listeners hear real changes only.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(Lerp(minValue_, maxValue_, Clamp01(t))); }
    UiEvent<float>& OnValueChanged() { return onValueChanged_; }

    Direction GetDirection() const { return direction_; }
    void SetDirection(Direction direction) { direction_ = direction; }
    void SetFillRect(RectTransform* fill) { fillRect_ = fill; }
    void SetHandleRect(RectTransform* handle) { handleRect_ = handle; }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool IsInteractable() const;

    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;

    static void Register(ComponentRegistry& registry);

protected:
    void OnCreate() override;

private:
    float Constrain(float value) const;
    void Set(float value, bool notify);
    void SetFromPointer(Vec2 screen);
    void UpdateVisuals();

    float minValue_ = 0;
    float maxValue_ = 1;
    float value_ = 0;
    bool wholeNumbers_ = false;
    bool interactable_ = true;
    Direction direction_ = Direction::LeftToRight;
    Handle<RectTransform> fillRect_;
    Handle<RectTransform> handleRect_;
    UiEvent<float> onValueChanged_;
};

}  // namespace engine
