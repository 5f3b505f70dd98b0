/*
 * Turns parsed JSON into the kinds of value the local data file may hold, and reads numbers back
 * with range checks. Typed rebuilds the whole object and gives up at the first member that cannot
 * be stored, while HoldsArray and RemoveArrays look only for arrays, in values that may have been
 * set in code. Typing and removal both carry a dotted path down the recursion so that messages can
 * name the member.
 */
#include "data/local/LocalDataTyping.h"

#include <cstdint>
#include <limits>

namespace Vantorel::LocalDataTyping {
namespace {

using Json = nlohmann::ordered_json;

// "a" and "b" give "a.b"; an empty parent gives just the key, so top-level names have no leading
// dot.
std::string MemberPath(std::string_view parent, std::string_view key) {
    return parent.empty() ? std::string(key) : std::string(parent) + "." + std::string(key);
}

// Every whole number is kept as a signed 64-bit value so that a value read back has the
// same kind whether it was parsed (non-negative numbers parse as unsigned) or set in code.
std::optional<Json> TypedValue(const Json& value, const std::string& path, std::string& error) {
    switch (value.type()) {
        case Json::value_t::number_unsigned: {
            const auto number = value.get<uint64_t>();
            // 9223372036854775807 stays an integer; 9223372036854775808 becomes a double.
            if (number <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Json(static_cast<int64_t>(number));
            return Json(static_cast<double>(number));  // beyond 64-bit ints: the nearest double
        }
        case Json::value_t::number_integer:
        case Json::value_t::number_float:
        case Json::value_t::string:
        case Json::value_t::boolean:
        case Json::value_t::null:
            return value;
        case Json::value_t::object: {
            Json typed = Json::object();
            for (const auto& [key, member] : value.items()) {
                auto typedMember = TypedValue(member, MemberPath(path, key), error);
                // The nested call has already set the error, so it is passed up unchanged.
                if (!typedMember) return std::nullopt;
                typed[key] = std::move(*typedMember);
            }
            return typed;
        }
        case Json::value_t::array:
            error = "the member \"" + path + "\" is an array, which is never stored";
            return std::nullopt;
        case Json::value_t::binary:
        case Json::value_t::discarded:
            break;
    }
    error = "the member \"" + path + "\" has no storable kind";
    return std::nullopt;
}

void CollectArrays(Json& object, const std::string& path, std::vector<std::string>& removed) {
    for (auto it = object.begin(); it != object.end();) {
        const std::string memberPath = MemberPath(path, it.key());
        if (it->is_array()) {
            removed.push_back(memberPath);
            // erase returns the iterator to the following member, so the loop must not advance
            // again or it would skip one. The path is built earlier because the key is gone after
            // this.
            it = object.erase(it);
            continue;
        }
        if (it->is_object()) CollectArrays(*it, memberPath, removed);
        ++it;
    }
}

}  // namespace

std::optional<Json> Typed(const Json& parsed, std::string& error) {
    if (!parsed.is_object()) {
        error = std::string("the file holds ") + parsed.type_name() + ", not an object";
        return std::nullopt;
    }
    return TypedValue(parsed, "", error);
}

// An empty array counts as well; the search stops at the first one found.
bool HoldsArray(const Json& value) {
    if (value.is_array()) return true;
    if (!value.is_object()) return false;
    for (const auto& member : value) {
        if (HoldsArray(member)) return true;
    }
    return false;
}

std::vector<std::string> RemoveArrays(Json& value) {
    std::vector<std::string> removed;
    // A value that is not an object is left alone, even an array, and gives an empty list.
    if (value.is_object()) CollectArrays(value, "", removed);
    return removed;
}

std::optional<int64_t> AsInt64(const Json& value) {
    // Must be tested first: is_number_integer is also true for unsigned values, and
    // 18446744073709551615 read as signed would come out as -1.
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    return std::nullopt;
}

// 2147483647 is returned and 2147483648 gives empty. A double such as 3.0 gives empty too, because
// AsInt64 takes integers only.
std::optional<int32_t> AsInt(const Json& value) {
    const auto number = AsInt64(value);
    if (!number || *number < std::numeric_limits<int32_t>::min() || *number > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*number);
}

std::optional<double> AsDouble(const Json& value) {
    // Integers pass as well; those beyond 2^53 may be rounded.
    if (!value.is_number()) return std::nullopt;
    return value.get<double>();
}

}  // namespace Vantorel::LocalDataTyping
