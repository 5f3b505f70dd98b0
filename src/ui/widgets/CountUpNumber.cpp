/*
 * Shows the shared count as plain digits, written through a small stack buffer.
 */
#include "ui/widgets/CountUpNumber.h"

#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <string_view>

void CountUpNumber::Register(engine::ComponentRegistry& registry) {
    auto registration = registry.Register<CountUpNumber>("CountUpNumber");
    AddCountFields(registration);
}

void CountUpNumber::Format(std::int32_t value, engine::Text& label) const {
    // The longest value, -2147483648, takes 11 characters. No terminator is written, so the view
    // carries the length.
    char digits[16];
    const auto end = fmt::format_to_n(digits, sizeof digits, "{}", value).out;
    label.SetText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}
