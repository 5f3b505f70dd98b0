#include "engine/system/MemoryPreferenceStore.h"

namespace engine {

std::string MemoryPreferenceStore::GetString(std::string_view key) const {
    const auto it = _values.find(key);
    return it != _values.end() ? it->second : std::string();
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    // A key saved before keeps its string: a save of the same records allocates nothing.
    if (const auto it = _values.find(key); it != _values.end())
        it->second.assign(value);
    else
        _values.emplace(std::string(key), std::string(value));
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    if (const auto it = _values.find(key); it != _values.end()) _values.erase(it);
}

}  // namespace engine
