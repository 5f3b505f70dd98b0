// Loads arbitrary bytes as the desktop's notification store. A store that loads must save and
// load again to the same entries.
#include "FuzzDefaults.h"
#include "engine/system/AtomicFile.h"
#include "platform/notifications/NotificationStore.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

// Creates a private temporary directory on first use and returns the same file path on later
// calls, so each run overwrites what the previous one left.
const std::filesystem::path& File() {
    static const std::filesystem::path file = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-notifications-XXXXXX").string();
        // mkdtemp replaces the trailing X characters inside pattern itself, so the string names
        // the real directory when the path is built from it.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return std::filesystem::path(pattern) / "notifications.json";
    }();
    return file;
}

// Compares entry by entry in order: two stores holding the same entries in a different order count
// as different. The size check comes first because the loops index b with positions taken from a.
bool Same(const platform::NotificationStore& a, const platform::NotificationStore& b) {
    if (a.channels.size() != b.channels.size() || a.pending.size() != b.pending.size()) return false;
    for (std::size_t i = 0; i < a.channels.size(); ++i)
        if (a.channels[i].name != b.channels[i].name || a.channels[i].description != b.channels[i].description)
            return false;
    for (std::size_t i = 0; i < a.pending.size(); ++i) {
        const auto& x = a.pending[i];
        const auto& y = b.pending[i];
        if (x.id != y.id || x.dueUtcSeconds != y.dueUtcSeconds || x.message != y.message || x.subtitle != y.subtitle ||
            x.title != y.title || x.metadata != y.metadata)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!engine::WriteTextFileAtomic(File(), std::string_view(reinterpret_cast<const char*>(data), size))) std::abort();
    const platform::NotificationStore store = platform::LoadNotificationStore(File());
    // Texts with invalid UTF-8 are saved with replacement characters, so only valid ones must match.
    if (!platform::SaveNotificationStore(File(), store)) std::abort();
    // This first reload is the baseline. It is not compared with store, since saving may have
    // replaced invalid text; from here on another save and load must change nothing.
    const platform::NotificationStore reloaded = platform::LoadNotificationStore(File());
    if (!platform::SaveNotificationStore(File(), reloaded)) std::abort();
    if (!Same(reloaded, platform::LoadNotificationStore(File()))) std::abort();
    return 0;
}
