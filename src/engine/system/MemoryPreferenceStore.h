#pragma once
// A preference store that lives in memory only: the default before the application
// installs its persistent store, and a stand-in for tests.
#include "engine/system/PreferenceStore.h"

#include <functional>
#include <map>
#include <string>

namespace engine {

class MemoryPreferenceStore final : public PreferenceStore {
public:
    std::string GetString(std::string_view key) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    bool Flush() override { return true; }

private:
    std::map<std::string, std::string, std::less<>> _values;
};

}  // namespace engine
