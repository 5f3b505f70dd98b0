/*
 * Holds the path of the data folder twice: as a path object for normal code and as plain
 * characters for signal handlers. SetDataFolder updates both, creates the folder and clears stale
 * temporaries. DataFolder calls it with the default when no folder has been set, so an override
 * should come before the first use.
 */
#include "engine/system/DataFolder.h"

#include "engine/core/Log.h"
#include "engine/system/AtomicFile.h"

#include <cstdlib>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

std::filesystem::path& CurrentFolder() {
    static std::filesystem::path folder;
    return folder;
}

char g_folderForSignals[4096];

// An unset or empty variable counts as absent.
const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? value : nullptr;
}

}  // namespace

std::filesystem::path DefaultDataFolder() {
    // Relative XDG paths are invalid by the base-directory rules and are ignored.
    if (const char* xdg = Environment("XDG_DATA_HOME"); xdg != nullptr && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "tumbleroo";
    if (const char* home = Environment("HOME")) return std::filesystem::path(home) / ".local" / "share" / "tumbleroo";
    // Last resort without a home: relative to the working directory.
    return std::filesystem::path("tumbleroo-data");
}

bool SetDataFolder(const std::filesystem::path& folder) {
    // Stored before the folder is created, so after a failure DataFolder still returns this path
    // and does not try again.
    CurrentFolder() = folder;
    const std::string& text = folder.native();
    // A path that does not fit is stored as empty rather than cut short, since a cut path would
    // name another place. 4095 bytes fit, leaving one for the terminator.
    const std::size_t length = text.size() < sizeof g_folderForSignals ? text.size() : 0;
    std::memcpy(g_folderForSignals, text.data(), length);
    g_folderForSignals[length] = '\0';
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        LogError("[DataFolder | SetDataFolder] Cannot create {}: {}", folder.string(), error.message());
        return false;
    }
    RemoveStaleTemporaryFiles(folder);
    return true;
}

const char* DataFolderForSignalHandlers() { return g_folderForSignals; }

const std::filesystem::path& DataFolder() {
    // An empty path stands for "not set".
    if (CurrentFolder().empty()) SetDataFolder(DefaultDataFolder());
    return CurrentFolder();
}

}  // namespace engine
