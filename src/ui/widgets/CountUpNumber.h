#pragma once
// A text label that counts an integer up from `From` to `To` over `Duration` seconds in plain
// decimal, silently. The label is the text on the same object; it shows `From` from the
// first tick on.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <cstdint>

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

class CountUpNumber final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    std::int32_t From() const { return _from; }
    void SetFrom(std::int32_t value) { _from = value; }
    std::int32_t To() const { return _to; }
    void SetTo(std::int32_t value) { _to = value; }
    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds; }

    // Restarts the count from `From`.
    void StartCountUp();

    std::int32_t _from = 0;
    std::int32_t _to = 0;
    float _duration = 1;

protected:
    void OnFirstTick() override;

private:
    engine::Routine CountUp(std::int32_t from, std::int32_t to);
    void Show(std::int32_t value);

    engine::Handle<engine::Text> _label;
    engine::RoutineId _count = 0;
};
