#pragma once
// The application's persistent data folder: per-user by default
// ($XDG_DATA_HOME/tumbleroo or ~/.local/share/tumbleroo), overridden by --data-dir.
#include <filesystem>

namespace engine {

const std::filesystem::path& DataFolder();
// Sets the folder and creates it if needed; false (and a log line) when it cannot be created.
// Temporaries that a killed crash-safe write left there are removed.
bool SetDataFolder(const std::filesystem::path& folder);
std::filesystem::path DefaultDataFolder();
// The folder as set, in a fixed buffer that is never freed or moved: what a signal handler
// may read. Empty before the folder is set, or when its path is too long.
const char* DataFolderForSignalHandlers();

}  // namespace engine
