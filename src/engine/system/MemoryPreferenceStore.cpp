#include "engine/system/MemoryPreferenceStore.h"

namespace engine {

std::string MemoryPreferenceStore::GetString(std::string_view key) const {
    const auto it = _values.find(key);
    return it != _values.end() ? it->second : std::string();
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    _values.insert_or_assign(std::string(key), std::string(value));
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    if (const auto it = _values.find(key); it != _values.end()) _values.erase(it);
}

}  // namespace engine
