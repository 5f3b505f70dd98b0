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

    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    void SetRange(float min, float max);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool on);
    float Value() const { return _value; }
    // Clamped (and rounded for whole numbers); the listeners hear real changes only.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(Lerp(_minValue, _maxValue, Clamp01(t))); }
    UiEvent<float>& OnValueChanged() { return _onValueChanged; }

    Direction GetDirection() const { return _direction; }
    void SetDirection(Direction direction) { _direction = direction; }
    void SetFillRect(RectTransform* fill) { _fillRect = fill; }
    void SetHandleRect(RectTransform* handle) { _handleRect = handle; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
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

    float _minValue = 0;
    float _maxValue = 1;
    float _value = 0;
    bool _wholeNumbers = false;
    bool _interactable = true;
    Direction _direction = Direction::LeftToRight;
    Handle<RectTransform> _fillRect;
    Handle<RectTransform> _handleRect;
    UiEvent<float> _onValueChanged;
};

}  // namespace engine
