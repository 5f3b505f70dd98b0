#pragma once
// Internal to the animation loaders: small checked reads of parsed JSON that never throw.
// Each returns false and describes the problem (prefixed with `where`) on bad input.
#include <nlohmann/json.hpp>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

namespace engine::anim_json {

inline bool Fail(std::string& problem, std::string_view where, std::string_view what) {
    problem = std::string(where) + (where.empty() ? "" : ": ") + std::string(what);
    return false;
}

// Every key of `object` is one of `allowed`.
inline bool OnlyKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
                     std::string_view where, std::string& problem) {
    for (const auto& item : object.items()) {
        bool known = false;
        for (const std::string_view key : allowed) known = known || item.key() == key;
        if (!known) return Fail(problem, where, "unknown key '" + item.key() + "'");
    }
    return true;
}

// A finite number that fits a float.
inline bool ReadFloat(const nlohmann::json& value, float& out, std::string_view where, std::string& problem) {
    if (!value.is_number()) return Fail(problem, where, "expected a number");
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        return Fail(problem, where, "number out of range");
    out = static_cast<float>(v);
    return true;
}

// Optional key: absent leaves `out` alone.
inline bool ReadOptionalFloat(const nlohmann::json& object, std::string_view key, float& out, std::string& problem) {
    const auto it = object.find(key);
    return it == object.end() || ReadFloat(*it, out, key, problem);
}

inline bool ReadOptionalBool(const nlohmann::json& object, std::string_view key, bool& out, std::string& problem) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_boolean()) return Fail(problem, key, "expected true or false");
    out = it->get<bool>();
    return true;
}

inline bool ReadOptionalString(const nlohmann::json& object, std::string_view key, std::string& out,
                               std::string& problem) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_string()) return Fail(problem, key, "expected a string");
    out = it->get<std::string>();
    return true;
}

// Puts the enclosing element in front of a problem found inside it.
inline bool Within(std::string& problem, std::string_view prefix) {
    const bool keyed = problem.find(':') != std::string::npos;  // "keys[2]: ..." continues the path
    problem = std::string(prefix) + (keyed ? "." : ": ") + problem;
    return false;
}

inline std::string At(std::string_view where, std::size_t index) {
    return std::string(where) + "[" + std::to_string(index) + "]";
}

}  // namespace engine::anim_json
