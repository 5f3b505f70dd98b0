/*
 * Keeps dated copies of damaged data beside the original and prunes the old ones. NewCopyName
 * picks a name that sorts last, the bytes are written or linked under it, and RemoveOldCopies runs
 * once that has succeeded, so a failed attempt costs no older copy. No index is stored: CopyFiles
 * scans the folder each time, and the stamp in a file name gives both its age and the copy it
 * belongs to.
 */
#include "engine/system/DamagedCopies.h"

#include "engine/system/AtomicFile.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace engine {
namespace {

constexpr std::string_view kMarker = ".damaged-";

std::string PrefixOf(const std::filesystem::path& original) {
    return original.filename().string() + std::string(kMarker);
}

// Every file of the folder that belongs to a copy of `original`, with the copy it belongs to:
// "x.damaged-<stamp>" and its companions "x.damaged-<stamp>-wal", "-shm".
struct CopyFile {
    std::string stamp;
    std::filesystem::path path;
    bool companion;
};

std::vector<CopyFile> CopyFiles(const std::filesystem::path& original) {
    std::vector<CopyFile> files;
    const std::filesystem::path folder = original.has_parent_path() ? original.parent_path() : ".";
    const std::string prefix = PrefixOf(original);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // A ".tmp" name is the unfinished temporary of a WriteFileAtomic call, not a copy.
        if (!name.starts_with(prefix) || name.ends_with(".tmp")) continue;
        std::string stamp = name.substr(prefix.size());
        bool companion = false;
        for (const std::string_view suffix : {"-wal", "-shm", "-journal"}) {
            if (stamp.ends_with(suffix)) {
                // Cuts the suffix so that companions share the stamp of their main file:
                // "20250102T030405Z-wal" becomes "20250102T030405Z".
                stamp.resize(stamp.size() - suffix.size());
                companion = true;
                break;
            }
        }
        files.push_back({std::move(stamp), entry.path(), companion});
    }
    return files;
}

// Counts main files alone, so that companions do not use up the limit, then removes whatever
// carries an old stamp, companions included.
void RemoveOldCopies(const std::filesystem::path& original) {
    const std::vector<CopyFile> files = CopyFiles(original);
    std::vector<std::string> stamps;
    for (const CopyFile& file : files)
        if (!file.companion) stamps.push_back(file.stamp);
    std::sort(stamps.begin(), stamps.end());
    if (stamps.size() <= static_cast<std::size_t>(kKeptDamagedCopies)) return;
    // The list is sorted oldest first, so shortening it leaves the oldest: 5 stamps with 3 kept
    // become the first 2. The check above keeps the subtraction from going below zero.
    stamps.resize(stamps.size() - kKeptDamagedCopies);  // the ones to remove
    for (const CopyFile& file : files) {
        std::error_code ignored;
        if (std::binary_search(stamps.begin(), stamps.end(), file.stamp)) std::filesystem::remove(file.path, ignored);
    }
}

// A fresh name "<original>.damaged-<UTC time>[.NNN]" that sorts after every copy so far.
std::filesystem::path NewCopyName(const std::filesystem::path& original) {
    const std::string stamp = UtcFileStamp();
    // Copies within one second get a counter past the highest one there (the plain stamp is 1).
    int highest = 0;
    for (const CopyFile& file : CopyFiles(original)) {
        if (file.stamp == stamp) highest = std::max(highest, 1);
        // ".NNN" adds 4 characters. If the plain stamp and ".002" exist, `highest` is 2 and the
        // new name ends in ".003". The zero padding keeps text order equal to number order.
        // Companions count as well, so a stamp left with just a "-wal" is not reused.
        if (file.stamp.size() == stamp.size() + 4 && file.stamp.starts_with(stamp + "."))
            highest = std::max(highest, std::atoi(file.stamp.c_str() + stamp.size() + 1));
    }
    std::filesystem::path copy = original;
    copy += std::string(kMarker) + stamp + (highest == 0 ? std::string() : fmt::format(".{:03}", highest + 1));
    return copy;
}

// A link shares its data with the original, so the original must afterwards be replaced by a
// rename; writing into it in place would change the copy too. The fallback reads the whole file
// into memory.
bool LinkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    const std::optional<std::string> bytes = ReadTextFile(from);
    if (!bytes) {
        error = "cannot read " + from.filename().string();
        return false;
    }
    return WriteFileAtomic(to, *bytes, error);
}

}  // namespace

std::string UtcFileStamp() {
    // Whole seconds, so that %S prints no fraction and stamps keep one length.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    return fmt::format("{:%Y%m%dT%H%M%SZ}", now);
}

std::optional<std::filesystem::path> KeepDamagedCopy(const std::filesystem::path& original, std::string_view content,
                                                     std::string& error) {
    const std::filesystem::path copy = NewCopyName(original);
    if (!WriteFileAtomic(copy, content, error)) return std::nullopt;
    RemoveOldCopies(original);
    return copy;
}

std::optional<std::filesystem::path> KeepDamagedFile(const std::filesystem::path& original, std::string& error) {
    const std::filesystem::path copy = NewCopyName(original);
    // Companions first: a copy whose main file exists is complete.
    for (const char* suffix : {"-wal", "-journal"}) {
        std::filesystem::path from = original, to = copy;
        from += suffix;
        to += suffix;
        std::error_code sizeError;
        const auto size = std::filesystem::file_size(from, sizeError);
        // An absent or empty companion is skipped. One that cannot be kept ends the attempt before
        // the main copy exists.
        if (!sizeError && size > 0 && !LinkOrCopy(from, to, error)) return std::nullopt;
    }
    if (!LinkOrCopy(original, copy, error)) return std::nullopt;
    RemoveOldCopies(original);
    return copy;
}

std::vector<std::filesystem::path> DamagedCopiesOf(const std::filesystem::path& original) {
    std::vector<CopyFile> files = CopyFiles(original);
    // Directory order is unspecified, so the stamps supply the oldest-first order.
    std::sort(files.begin(), files.end(), [](const CopyFile& a, const CopyFile& b) { return a.stamp < b.stamp; });
    std::vector<std::filesystem::path> copies;
    for (const CopyFile& file : files)
        if (!file.companion) copies.push_back(file.path);
    return copies;
}

}  // namespace engine
