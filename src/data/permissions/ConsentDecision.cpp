/*
 * Writes a consent decision as one line of four fields and reads it back. Parse splits the text,
 * checks both numbers and falls back to the default decision when anything is wrong, so callers
 * get no separate error. Fields are not escaped, so an id or version must not contain the
 * delimiter.
 */
#include "data/permissions/ConsentDecision.h"

#include <fmt/format.h>

#include <iterator>

#include <array>
#include <charconv>
#include <optional>

namespace Vantorel {
namespace {

std::optional<std::int32_t> DecimalInt32(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "12x", "+1", " 1" and values beyond 32 bits all give
    // empty, while "-5" is accepted.
    if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

ConsentDecision::ConsentDecision(std::string id, ePermissionConsent decision, std::string version,
                                 std::int32_t timeOfDecision)
    : _id(std::move(id)), _decision(decision), _version(std::move(version)), _timeOfDecision(timeOfDecision) {}

ConsentDecision ConsentDecision::Parse(std::string_view text) {
    std::array<std::string_view, 4> fields;
    std::size_t count = 0;
    std::size_t start = 0;
    // Pieces past the fourth are ignored.
    while (count < fields.size()) {
        const std::size_t at = text.find(kDelimiter, start);
        fields[count++] = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (at == std::string_view::npos) break;
        start = at + kDelimiter.size();
    }
    // "a||1||1.0" yields three fields and so the default decision; "a||1||1.0||50" yields four.
    if (count < fields.size()) return {};

    const auto decision = DecimalInt32(fields[1]);
    const auto time = DecimalInt32(fields[3]);
    // The range is checked before the cast, so only values the enum names get through.
    if (!decision || !time || *decision < 0 || *decision > 2) return {};
    return ConsentDecision(std::string(fields[0]), static_cast<ePermissionConsent>(*decision), std::string(fields[2]),
                           *time);
}

std::string ConsentDecision::ToString() const {
    std::string text;
    AppendTo(text);
    return text;
}

void ConsentDecision::AppendTo(std::string& out) const {
    fmt::format_to(std::back_inserter(out), "{1}{0}{2}{0}{3}{0}{4}", kDelimiter, _id,
                   static_cast<std::int32_t>(_decision), _version, _timeOfDecision);
}

}  // namespace Vantorel
