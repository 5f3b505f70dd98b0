#pragma once
// Reading and writing the JSON text of saved records. Numbers are classified before they are
// read, since nlohmann's get<int>() converts silently (1.9 -> 1, 2^40 -> 0).
//
// A record keeps what is good in a damaged text: ReadObject salvages the members that are
// whole on their own when the text as a whole does not parse (cut off, a number out of range
// such as 1e400, NaN), and Repairs collects what each record had to change, for the one log
// line the player writes per record.
#include "data/Datastore.h"
#include "engine/core/BoundedJson.h"
#include "util/JsonTextWriter.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantorel::RecordJson {

// Saved records are flat; the bag of free values is the only one that nests.
inline constexpr engine::JsonLimits kLimits{1u << 20, 128};
inline constexpr int kMaxDepth = kLimits.maxDepth;

// What a record had to change to load a text; each note names the member.
class Repairs {
public:
    void Add(std::string note);
    bool Empty() const { return _notes.empty(); }
    // Valid when nothing was noted, else Repaired with the notes joined by "; ".
    LoadResult Result() const;

private:
    std::string _notes;
};

// Parses `text` as one JSON value within kLimits; on failure returns nothing and says why in `error`.
template <class Json>
std::optional<Json> ParseValue(std::string_view text, std::string& error) {
    return engine::ParseBoundedJson<Json>(text, kLimits, error);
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

// The top-level members of a text that begins as a JSON object, each as its own text, found
// without parsing the whole: strings and nesting are followed, values are not checked.
struct MemberTexts {
    struct Member {
        std::string key;
        std::string_view value;
    };
    bool beginsAsObject = false;
    std::vector<Member> members;
    std::string stop;  // why the scan ended before the closing brace; empty when it reached it
};
MemberTexts ScanMembers(std::string_view text);

// Like ParseValue; a text that begins as an object but does not parse keeps every member that
// parses on its own, and `repairs` notes the rest. Nothing (with `error`) for a text over the
// limits or one with nothing to salvage.
template <class Json>
std::optional<Json> ReadValue(std::string_view text, Repairs& repairs, std::string& error) {
    auto parsed = ParseValue<Json>(text, error);
    if (parsed || text.size() > kLimits.maxBytes) return parsed;
    const MemberTexts scan = ScanMembers(text);
    if (!scan.beginsAsObject) return std::nullopt;
    repairs.Add(error + ", so only its whole members were read");
    Json object = Json::object();
    for (const MemberTexts::Member& member : scan.members) {
        std::string memberError;
        auto value = ParseValue<Json>(member.value, memberError);
        if (value)
            object[member.key] = std::move(*value);
        else
            repairs.Add("\"" + member.key + "\" is not read: " + memberError);
    }
    if (!scan.stop.empty()) repairs.Add(scan.stop);
    return object;
}

// ReadValue for records that hold an object.
template <class Json>
std::optional<Json> ReadObject(std::string_view text, Repairs& repairs, std::string& error) {
    auto value = ReadValue<Json>(text, repairs, error);
    if (value && !value->is_object()) {
        error = std::string("not a JSON object but ") + value->type_name();
        return std::nullopt;
    }
    return value;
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

// A JSON integer brought into [min, max]: nothing for a fraction or a non-number; `clamped`
// says whether it had to be moved (numbers beyond 64 bits count as the nearest limit).
template <class Json>
std::optional<std::int64_t> ClampedInteger(const Json& value, std::int64_t min, std::int64_t max, bool& clamped) {
    std::int64_t v = 0;
    if (value.is_number_unsigned()) {
        const auto u = value.template get<std::uint64_t>();
        v = u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                ? std::numeric_limits<std::int64_t>::max()
                : static_cast<std::int64_t>(u);
        clamped = u > static_cast<std::uint64_t>(max);
    } else if (value.is_number_integer()) {
        v = value.template get<std::int64_t>();
        clamped = v < min || v > max;
    } else {
        return std::nullopt;
    }
    return v < min ? min : v > max ? max : v;
}

// The member's text for notes: short, and never the whole of a huge value.
template <class Json>
std::string Excerpt(const Json& value) {
    constexpr std::size_t kMax = 40;
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > kMax) text = text.substr(0, kMax - 3) + "...";
    return text;
}

// Compact text. Texts handed in by code may hold invalid UTF-8; they are written with
// replacement characters rather than failing the whole save.
template <class Json>
std::string Dump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Writes the same compact text as Dump into a kept buffer (see util::JsonTextWriter).
using TextWriter = util::JsonTextWriter;
// The calling thread's writer: records are saved one at a time.
inline TextWriter& Writer() { return util::ThreadJsonTextWriter(); }

}  // namespace Vantorel::RecordJson
