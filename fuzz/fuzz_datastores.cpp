// Feeds arbitrary saved text to the Load of every player record. A fresh record per run;
// whatever Load made of the text, Save must give back valid JSON (or the bag's empty string),
// and what it saves must load again unrepaired, to the same text.
#include "FuzzDefaults.h"
#include "data/permissions/PermissionDatastore.h"
#include "data/Bank.h"
#include "data/JsonDatastore.h"
#include "data/PreferencesDataStore.h"
#include "data/ProgressDataStore.h"
#include "data/abtest/ABTestDataStore.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>

namespace {

template <class Record>
void LoadThenSave(const std::string& text) {
    Record record;
    const Vantorel::LoadResult result = record.Load(text);
    const std::string saved = record.Save();
    if constexpr (std::is_same_v<Record, Vantorel::JsonDatastore>)
        if (saved.empty()) return;  // a bag holding nothing
    if (!nlohmann::json::accept(saved)) std::abort();
    // Whatever the record made of the text, its own text loads as it is.
    if (result.valid) {
        Record reloaded;
        const Vantorel::LoadResult again = reloaded.Load(saved);
        if (again.Lossy() || reloaded.Save() != saved) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LoadThenSave<Vantorel::Bank>(text);
    LoadThenSave<ProgressDataStore>(text);
    LoadThenSave<Vantorel::ABTestDataStore>(text);
    LoadThenSave<Vantorel::PermissionDatastore>(text);
    LoadThenSave<PreferencesDataStore>(text);
    LoadThenSave<Vantorel::JsonDatastore>(text);
    return 0;
}
