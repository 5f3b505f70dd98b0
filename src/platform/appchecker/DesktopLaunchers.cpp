/*
 * Maps a package name to a launcher file in the user's or the system's application folder. The
 * lookup exists twice: FindDesktopLauncher works on a folder list and returns the path, while
 * HasDesktopLauncher repeats the same folder order with a reused string and answers yes or no. A
 * change to the folders or their order has to be made in both.
 */
#include "platform/appchecker/DesktopLaunchers.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

namespace platform {
namespace {

// A variable set to an empty string counts as unset, so callers test only for null.
const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? value : nullptr;
}

// Explicit ASCII ranges keep the answer independent of the locale and well defined for negative
// char values.
bool IsPackageChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

}  // namespace

bool IsSafePackageName(std::string_view package) {
    // "com.example.app" passes; "a/b" fails on the slash, and ".." fails the last test because it
    // holds nothing but dots.
    return !package.empty() && std::all_of(package.begin(), package.end(), IsPackageChar) &&
           package.find_first_not_of('.') != std::string_view::npos;
}

std::vector<std::filesystem::path> DesktopApplicationFolders() {
    std::vector<std::filesystem::path> folders;
    // Relative XDG paths are invalid by the base-directory rules and are ignored.
    if (const char* xdg = Environment("XDG_DATA_HOME"); xdg != nullptr && std::filesystem::path(xdg).is_absolute())
        folders.push_back(std::filesystem::path(xdg) / "applications");
    else if (const char* home = Environment("HOME"))
        folders.push_back(std::filesystem::path(home) / ".local" / "share" / "applications");
    folders.emplace_back("/usr/share/applications");
    return folders;
}

std::optional<std::filesystem::path> FindDesktopLauncher(std::string_view package,
                                                         const std::vector<std::filesystem::path>& folders) {
    // Checked before the name is joined to a folder, since a slash in it would change which folder
    // is searched.
    if (!IsSafePackageName(package)) return std::nullopt;
    const std::string fileName = std::string(package) + ".desktop";
    for (const auto& folder : folders) {
        // With an error code, a missing or unreadable folder does not throw but counts as no
        // match, and the search goes on.
        std::error_code error;
        const std::filesystem::path candidate = folder / fileName;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

bool HasDesktopLauncher(std::string_view package) {
    if (!IsSafePackageName(package)) return false;
    // The candidate is built here each time; its capacity stays for the next question.
    thread_local std::string candidate;
    const auto found = [&package](std::string_view folder, std::string_view below) {
        candidate.assign(folder);
        if (!below.empty()) {
            // Avoids a doubled slash: both "/data" and "/data/" lead to "/data/applications".
            if (!candidate.empty() && candidate.back() != '/') candidate += '/';
            candidate += below;
        }
        candidate += '/';
        candidate += package;
        candidate += ".desktop";
        struct stat status {};
        // stat follows symbolic links, so a link to a regular file counts, as it does with
        // is_regular_file above.
        return ::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    };
    // Once an absolute XDG_DATA_HOME is set, HOME is not consulted, even if no launcher is found
    // there.
    if (const char* xdg = Environment("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        if (found(xdg, "applications")) return true;
    } else if (const char* home = Environment("HOME")) {
        if (found(home, ".local/share/applications")) return true;
    }
    return found("/usr/share/applications", "");
}

}  // namespace platform
