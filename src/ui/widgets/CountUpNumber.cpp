#include "ui/widgets/CountUpNumber.h"

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CountIntUp.h"

#include <fmt/format.h>

void CountUpNumber::Register(engine::ComponentRegistry& registry) {
    registry.Register<CountUpNumber>("CountUpNumber")
        .Field("_from", &CountUpNumber::_from)
        .Field("_to", &CountUpNumber::_to)
        .Field("_duration", &CountUpNumber::_duration)
        .Method("StartCountUp", &CountUpNumber::StartCountUp);
}

void CountUpNumber::OnFirstTick() {
    _label = GetComponent<engine::Text>();
    if (_count == 0 || !GetEngine().IsRoutineRunning(_count)) Show(_from);
}

void CountUpNumber::StartCountUp() {
    if (_count != 0) StopRoutine(_count);
    _count = StartRoutine(CountUp(_from, _to));
}

void CountUpNumber::Show(std::int32_t value) {
    if (!_label) _label = GetComponent<engine::Text>();
    if (engine::Text* label = _label.Get()) {
        char digits[16];
        const auto end = fmt::format_to_n(digits, sizeof digits, "{}", value).out;
        label->SetText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
}

engine::Routine CountUpNumber::CountUp(std::int32_t from, std::int32_t to) {
    float tick = 0;
    while (tick < 1) {
        co_await engine::EndOfFrame{};
        const float duration = _duration;
        tick = duration > 0 ? tick + GetEngine().GetTime().DeltaTime() / duration : 1;
        Show(CountUpValueAt(from, to, tick));
    }
}
