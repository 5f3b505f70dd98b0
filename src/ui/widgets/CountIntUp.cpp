/*
 * Adds grouped digits, a cue on each step and a skip to the shared counting label.
 */
#include "ui/widgets/CountIntUp.h"

#include "audio/cues/AudioHelper.h"
#include "engine/ui/Text.h"
#include "util/NumberFormat.h"

void CountIntUp::Register(engine::ComponentRegistry& registry) {
    auto registration = registry.Register<CountIntUp>("CountIntUp");
    AddCountFields(registration).Method("SkipCountUp", &CountIntUp::SkipCountUp);
}

void CountIntUp::SkipCountUp() {
    // Stopped first, or the routine would overwrite the final value at the next frame end.
    StopCount();
    Show(_to);
}

void CountIntUp::Format(std::int32_t value, engine::Text& label) const { label.SetText(util::FormatN0(value)); }

void CountIntUp::OnStep() { AudioHelper::PlayWinScreenCounter(); }
