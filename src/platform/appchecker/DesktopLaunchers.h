#pragma once
// Where the desktop stands in for the Android package manager: an app counts as installed
// when a freedesktop launcher named "<package>.desktop" exists in one of the application
// folders: $XDG_DATA_HOME/applications (or ~/.local/share/applications when it is unset)
// and /usr/share/applications.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// Letters, digits, '_' and '.' only, and not empty: the name becomes part of a file path, so
// anything that could climb out of the folder ("/", "..") or reach a shell is refused.
// A name made only of dots is refused as well.
bool IsSafePackageName(std::string_view package);

// The application folders, user folder first, read from the environment at each call.
std::vector<std::filesystem::path> DesktopApplicationFolders();

// The launcher file of `package` in the first folder that has one; nothing when none does or
// the name is not safe.
std::optional<std::filesystem::path> FindDesktopLauncher(std::string_view package,
                                                         const std::vector<std::filesystem::path>& folders);

// Whether FindDesktopLauncher(package, DesktopApplicationFolders()) finds one, asked without
// building paths: a menu checks its promoted apps each time it is shown.
bool HasDesktopLauncher(std::string_view package);

}  // namespace platform
