// Loads arbitrary bytes as "Local.ds". A file that loads must save and load again to the
// same values, since whatever the typing produced is what the next launch reads.
#include "FuzzDefaults.h"
#include "data/local/LocalDataService.h"
#include "engine/system/AtomicFile.h"
#include "engine/system/DataFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-local-data-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        engine::SetDataFolder(pattern);
        return std::filesystem::path(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = Folder() / Vantorel::LocalDataService::kFileName;
    if (!engine::WriteTextFileAtomic(file, std::string_view(reinterpret_cast<const char*>(data), size))) std::abort();

    Vantorel::LocalDataService service(true);
    if (!service.IsLoaded()) return 0;
    const nlohmann::ordered_json loaded = service.GetData();
    if (!service.SaveData()) std::abort();

    Vantorel::LocalDataService reloaded(true);
    if (!reloaded.IsLoaded() || reloaded.GetData() != loaded) std::abort();
    return 0;
}
