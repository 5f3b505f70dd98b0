/*
 * Keeps a number within a range and mirrors it in the anchors of a fill and a handle. Setters and
 * pointer input funnel through Set, which constrains, stores, updates the anchors and then
 * notifies. A pointer position first becomes a 0..1 fraction along the slider's axis.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The negated test also refuses NaN. Setting the value again makes it fit: 8 under a new range of
// 0 to 5 becomes 5, and listeners hear it.
void Slider::SetRange(float min, float max) {
    if (!(min <= max)) {
        LogWarning("[UI | Slider] '{}': refused range [{}, {}]", GetObject().Name(), min, max);
        return;
    }
    _minValue = min;
    _maxValue = max;
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool on) {
    _wholeNumbers = on;
    Set(_value, true);
}

float Slider::Constrain(float value) const {
    // The registered fields can hold a min above the max, so the bounds are ordered here. NaN and
    // infinities become the lower bound.
    const float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
    value = std::isfinite(value) ? std::clamp(value, lo, hi) : lo;
    if (!_wholeNumbers) return value;
    // Rounding can leave the range, so the result is clamped to the whole numbers inside it: in
    // 0.5 to 3.5, 0.5 rounds to 0 and ends as 1. A range holding none, such as 0.2 to 0.8, keeps
    // the fraction.
    const float first = std::ceil(lo), last = std::floor(hi);
    return first <= last ? std::clamp(std::nearbyint(value), first, last) : value;
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify) {
    const float constrained = Constrain(value);
    const bool changed = constrained != _value;
    _value = constrained;
    // Needed even when the value is unchanged, since the range may have moved around it.
    UpdateVisuals();
    if (changed && notify) _onValueChanged.Invoke(_value);
}

float Slider::NormalizedValue() const {
    // An empty range would divide 0 by 0.
    if (_maxValue == _minValue) return 0;
    return Clamp01((_value - _minValue) / (_maxValue - _minValue));
}

bool Slider::IsInteractable() const { return _interactable && CanvasGroup::EffectiveState(GetObject()).interactable; }

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    const bool vertical = _direction == Direction::BottomToTop || _direction == Direction::TopToBottom;
    const bool reversed = _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
    const float at = reversed ? 1 - t : t;
    auto axisSet = [vertical](Vec2& v, float value) { (vertical ? v.y : v.x) = value; };
    if (RectTransform* fill = _fillRect.Get()) {
        Vec2 lo = fill->AnchorMin(), hi = fill->AnchorMax();
        // A reversed fill grows from the far edge: a fraction of 0.25 from right to left gives
        // 0.75 to 1. The other axis keeps its anchors.
        axisSet(lo, reversed ? at : 0);
        axisSet(hi, reversed ? 1 : at);
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = _handleRect.Get()) {
        Vec2 lo = handle->AnchorMin(), hi = handle->AnchorMax();
        axisSet(lo, at);
        axisSet(hi, at);
        handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    const RectTransform* rt = GetComponent<RectTransform>();
    Vec2 local;
    if (!rt || !rt->ScreenToLocal(screen, local)) return;
    const UiRect rect = rt->Rect();
    const bool vertical = _direction == Direction::BottomToTop || _direction == Direction::TopToBottom;
    const float extent = vertical ? rect.height : rect.width;
    if (!(extent > 0)) return;
    // The rectangle is relative to its pivot: 200 wide with a 0.5 pivot, local x 50 gives (50 +
    // 100) / 200 = 0.75, or 0.25 from right to left.
    float t = vertical ? (local.y - rect.y) / extent : (local.x - rect.x) / extent;
    if (_direction == Direction::RightToLeft || _direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& event) {
    if (IsInteractable()) SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEventData& event) {
    if (IsInteractable()) SetFromPointer(event.position);
}

// Constrains a value written straight to the member and places fill and handle, without telling
// listeners.
void Slider::OnCreate() { Set(_value, false); }

void Slider::Register(ComponentRegistry& registry) {
    registry.Register<Slider>("Slider")
        .Field("minValue", &Slider::_minValue)
        .Field("maxValue", &Slider::_maxValue)
        .Field("value", &Slider::_value)
        .Field("wholeNumbers", &Slider::_wholeNumbers)
        .Field("interactable", &Slider::_interactable)
        .Field("direction", &Slider::_direction)
        .Field("fillRect", &Slider::_fillRect)
        .Field("handleRect", &Slider::_handleRect);
}

}  // namespace engine
