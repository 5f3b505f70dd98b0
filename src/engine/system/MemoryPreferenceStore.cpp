#include "engine/system/MemoryPreferenceStore.h"

namespace engine {

std::string MemoryPreferenceStore::GetString(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() ? it->second : std::string();
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

}  // namespace engine
