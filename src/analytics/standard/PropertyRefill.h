#pragma once
// Fills a kept property map with what a fresh map would hold after the same Set calls, in the
// same order. An entry found where it was last time keeps its storage (a text keeps its
// capacity), so a report made the same way each time allocates nothing once it has run.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Vantorel {

class PropertyRefill {
public:
    using Properties = nlohmann::ordered_json;

    explicit PropertyRefill(Properties& map) : _map(map) {
        if (!_map.is_object()) _map = Properties::object();
    }

    // As map[key] = value on the fresh map.
    template <class T>
    void Set(std::string_view key, const T& value) {
        auto& entries = _map.get_ref<Properties::object_t&>();
        const auto at = [&entries](std::size_t i) { return entries.begin() + static_cast<std::ptrdiff_t>(i); };
        if (_next < entries.size() && at(_next)->first == key) {
            Assign(at(_next++)->second, value);
            return;
        }
        for (std::size_t i = 0; i < _next; ++i)
            if (at(i)->first == key) return Assign(at(i)->second, value);
        // From here on the map differs from last time: what follows is made anew.
        entries.erase(at(_next), entries.end());
        entries.emplace_back(std::string(key), Properties());
        Assign(at(_next++)->second, value);
    }
    // Whether the fresh map would hold `key` by now.
    bool Contains(std::string_view key) const {
        const auto& entries = _map.get_ref<const Properties::object_t&>();
        for (std::size_t i = 0; i < _next; ++i)
            if ((entries.begin() + static_cast<std::ptrdiff_t>(i))->first == key) return true;
        return false;
    }
    // Drops what the map held past the entries set, as a fresh map would not have it.
    void Finish() {
        auto& entries = _map.get_ref<Properties::object_t&>();
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(_next), entries.end());
    }

private:
    static void Assign(Properties& slot, std::string_view text) {
        if (slot.is_string())
            slot.get_ref<std::string&>().assign(text.data(), text.size());
        else
            slot = std::string(text);
    }
    static void Assign(Properties& slot, const char* text) { Assign(slot, std::string_view(text)); }
    static void Assign(Properties& slot, const std::string& text) { Assign(slot, std::string_view(text)); }
    template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>>
    static void Assign(Properties& slot, T value) {
        slot = value;
    }
    static void Assign(Properties& slot, const std::vector<std::string>& texts) {
        if (!slot.is_array()) slot = Properties::array();
        auto& items = slot.get_ref<Properties::array_t&>();
        items.resize(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) Assign(items[i], std::string_view(texts[i]));
    }
    // A copy of `value` made over what the slot holds: texts, lists and maps keep their storage.
    static void Assign(Properties& slot, const Properties& value) {
        if (value.is_string()) return Assign(slot, value.get_ref<const std::string&>());
        if (value.is_array()) {
            if (!slot.is_array()) slot = Properties::array();
            auto& items = slot.get_ref<Properties::array_t&>();
            const auto& from = value.get_ref<const Properties::array_t&>();
            items.resize(from.size());
            for (std::size_t i = 0; i < from.size(); ++i) Assign(items[i], from[i]);
            return;
        }
        if (value.is_object()) {
            PropertyRefill inner(slot);
            for (auto it = value.begin(); it != value.end(); ++it) inner.Set(it.key(), it.value());
            inner.Finish();
            return;
        }
        slot = value;  // null, a boolean or a number: nothing to keep
    }

    Properties& _map;
    std::size_t _next = 0;
};

}  // namespace Vantorel
