#pragma once
// A text label that counts an integer up from `From` to `To` over `Duration` seconds, one
// step at the end of every frame. The label is the text on the same object; it shows `From`
// from the first tick on. Subclasses choose the number format and what a step also does.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Templates.h"

#include <cstdint>
#include <string_view>

namespace engine {
class Text;
}

// The value a count from `from` to `to` shows at `progress` (limited to [0, 1]), rounded to
// the nearest integer with halves to the even neighbour.
std::int32_t CountUpValueAt(std::int32_t from, std::int32_t to, float progress);

class CountingLabel : public engine::Component {
public:
    std::int32_t From() const { return _from; }
    void SetFrom(std::int32_t value) { _from = value; }
    std::int32_t To() const { return _to; }
    void SetTo(std::int32_t value) { _to = value; }
    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds; }

    // Restarts the count from `From`.
    void StartCountUp();
    bool IsCounting() const;

    std::int32_t _from = 0;
    std::int32_t _to = 0;
    float _duration = 1;

protected:
    template <class T>
    static engine::ComponentRegistry::Registration<T>& AddCountFields(engine::ComponentRegistry::Registration<T>& r) {
        return r.Field("_from", &CountingLabel::_from)
            .Field("_to", &CountingLabel::_to)
            .Field("_duration", &CountingLabel::_duration)
            .Method("StartCountUp", &CountingLabel::StartCountUp);
    }

    void OnFirstTick() override;
    void StopCount();
    void Show(std::int32_t value);
    virtual void Format(std::int32_t value, engine::Text& label) const = 0;
    virtual void OnStep() {}

private:
    engine::Routine CountUp(std::int32_t from, std::int32_t to);

    engine::Handle<engine::Text> _label;
    engine::RoutineId _count = 0;
};
