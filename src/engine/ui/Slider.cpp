#include "engine/ui/Slider.h"

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::SetRange(float min, float max) {
    if (!(min <= max)) {
        LogWarning("[UI | Slider] '{}': refused range [{}, {}]", GetObject().Name(), min, max);
        return;
    }
    minValue_ = min;
    maxValue_ = max;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}

float Slider::Constrain(float value) const {
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    value = std::isfinite(value) ? std::clamp(value, lo, hi) : lo;
    if (!wholeNumbers_) return value;
    const float first = std::ceil(lo), last = std::floor(hi);
    return first <= last ? std::clamp(std::nearbyint(value), first, last) : value;
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify) {
    const float constrained = Constrain(value);
    const bool changed = constrained != value_;
    value_ = constrained;
    UpdateVisuals();
    if (changed && notify) onValueChanged_.Invoke(value_);
}

float Slider::NormalizedValue() const {
    if (maxValue_ == minValue_) return 0;
    return Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

bool Slider::IsInteractable() const { return interactable_ && CanvasGroup::EffectiveState(GetObject()).interactable; }

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    const bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
    const bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    const float at = reversed ? 1 - t : t;
    auto axisSet = [vertical](Vec2& v, float value) { (vertical ? v.y : v.x) = value; };
    if (RectTransform* fill = fillRect_.Get()) {
        Vec2 lo = fill->AnchorMin(), hi = fill->AnchorMax();
        axisSet(lo, reversed ? at : 0);
        axisSet(hi, reversed ? 1 : at);
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect_.Get()) {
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
    const bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
    const float extent = vertical ? rect.height : rect.width;
    if (!(extent > 0)) return;
    float t = vertical ? (local.y - rect.y) / extent : (local.x - rect.x) / extent;
    if (direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& event) {
    if (IsInteractable()) SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEventData& event) {
    if (IsInteractable()) SetFromPointer(event.position);
}

void Slider::OnCreate() { Set(value_, false); }

void Slider::Register(ComponentRegistry& registry) {
    registry.Register<Slider>("Slider")
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("value", &Slider::value_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("interactable", &Slider::interactable_)
        .Field("direction", &Slider::direction_)
        .Field("fillRect", &Slider::fillRect_)
        .Field("handleRect", &Slider::handleRect_);
}

}  // namespace engine
