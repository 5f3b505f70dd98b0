#pragma once
// Reading and writing the JSON text of saved records. Header-only: the consent store uses it
// from a lower library. Numbers are classified before they are read, since nlohmann's
// get<int>() converts silently (1.9 -> 1, 2^40 -> 0).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace Vantorel::RecordJson {

// Saved records are flat; this only keeps a damaged text from nesting deep enough to
// exhaust the stack when it is written back.
inline constexpr int kMaxDepth = 128;

// Parses `text` as one JSON value; on failure returns nothing and says why in `error`.
template <class Json>
std::optional<Json> ParseValue(std::string_view text, std::string& error) {
    bool tooDeep = false;
    const typename Json::parser_callback_t watchDepth = [&tooDeep](int depth, typename Json::parse_event_t, Json&) {
        if (depth > kMaxDepth) tooDeep = true;
        return !tooDeep;
    };
    Json parsed;
    try {
        parsed = Json::parse(text.begin(), text.end(), watchDepth);
    } catch (const typename Json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    if (tooDeep) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return std::nullopt;
    }
    return parsed;
}

// Parses `text` as a JSON object; on failure returns nothing and says why in `error`.
template <class Json>
std::optional<Json> ParseObject(std::string_view text, std::string& error) {
    auto parsed = ParseValue<Json>(text, error);
    if (parsed && !parsed->is_object()) {
        error = std::string("not a JSON object but ") + parsed->type_name();
        return std::nullopt;
    }
    return parsed;
}

// A JSON integer within [min, max]; nothing for a fraction, a non-number or out of range.
template <class Json>
std::optional<std::int64_t> Integer(const Json& value, std::int64_t min, std::int64_t max) {
    if (value.is_number_unsigned()) {
        const auto v = value.template get<std::uint64_t>();
        if (max < 0 || v > static_cast<std::uint64_t>(max)) return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.template get<std::int64_t>();
        if (v < min || v > max) return std::nullopt;
        return v;
    }
    return std::nullopt;
}

template <class Json>
std::optional<std::int32_t> Int32(const Json& value) {
    const auto v = Integer(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    if (!v) return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

template <class Json>
std::optional<std::int64_t> Int64(const Json& value) {
    return Integer(value, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

// Compact text. Texts handed in by code may hold invalid UTF-8; they are written with
// replacement characters rather than failing the whole save.
template <class Json>
std::string Dump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace Vantorel::RecordJson
