#pragma once
// The application's persistent data folder: per-user by default
// ($XDG_DATA_HOME/tumbleroo or ~/.local/share/tumbleroo), overridden by --data-dir.
#include <filesystem>

namespace engine {

const std::filesystem::path& DataFolder();
// Sets the folder and creates it if needed; false (and a log line) when it cannot be created.
bool SetDataFolder(const std::filesystem::path& folder);
std::filesystem::path DefaultDataFolder();

}  // namespace engine
