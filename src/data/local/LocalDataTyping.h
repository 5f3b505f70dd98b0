#pragma once
// The kinds of value "Local.ds" holds and how a parsed value is typed: whole numbers that
// fit in 32 bits become ints, larger ones 64-bit ints, numbers written with a fraction or an
// exponent doubles; strings, bools and null as they are; objects recursively. Arrays are
// never stored, so one in the file is a typing failure.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantorel::LocalDataTyping {

// The typed copy of `parsed`, or empty with `error` naming the offending member.
std::optional<nlohmann::ordered_json> Typed(const nlohmann::ordered_json& parsed, std::string& error);

// True when `value` or any nested member is an array.
bool HoldsArray(const nlohmann::ordered_json& value);
// Removes every array member of the object `value`, at any depth; returns their dotted key paths.
std::vector<std::string> RemoveArrays(nlohmann::ordered_json& value);

// Typed reads of one value; empty when the value is of another kind or out of range.
std::optional<int32_t> AsInt(const nlohmann::ordered_json& value);
std::optional<int64_t> AsInt64(const nlohmann::ordered_json& value);
std::optional<double> AsDouble(const nlohmann::ordered_json& value);

}  // namespace Vantorel::LocalDataTyping
