// Feeds arbitrary bytes to the build settings as "config/build.json" under an asset root.
#include "FuzzDefaults.h"
#include "engine/core/Engine.h"
#include "engine/system/AtomicFile.h"
#include "util/BuildSettings.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

// Writes each input as the settings file of a temporary asset root, has the settings read again
// and looks up a few keys, an empty one among them. The values are dropped, so only a crash or an
// abort counts. Folder and engine are made on the first input and kept for the whole process.
struct Root {
    std::filesystem::path folder;
    engine::Engine* engine = nullptr;
};

Root& TheRoot() {
    static Root* root = [] {
        auto* made = new Root();
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-build-settings-XXXXXX").string();
        // Replaces the X's in place, so the folder name may only be read from pattern after this
        // call.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        made->folder = pattern;
        std::filesystem::create_directories(made->folder / "config");
        made->engine = new engine::Engine(engine::EngineConfig{pattern});
        return made;
    }();
    return *root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Root& root = TheRoot();
    if (!engine::WriteTextFileAtomic(root.folder / "config" / "build.json",
                                     std::string_view(reinterpret_cast<const char*>(data), size)))
        std::abort();
    util::ReloadBuildSettings();
    for (const char* key : {"analytics.killSwitchUrl", "rate.androidReviewUrl", "", "a.b"}) util::BuildSetting(key);
    return 0;
}
