#pragma once
// Saved data that could not be used is never destroyed without a copy: before a damaged file
// or value is replaced, its bytes go to "<name>.damaged-<UTC time>" beside it. Only the
// newest few copies of each name are kept, so a file that is damaged at every start cannot
// fill the disk.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr int kKeptDamagedCopies = 3;

// "20250102T030405Z": the current UTC time, safe in file names and sorting in time order.
std::string UtcFileStamp();

// Writes `content` (crash-safe) to "<original>.damaged-<UTC time>", then removes the oldest
// copies of `original` beyond kKeptDamagedCopies. The copy's path, or nothing with `error`
// saying why. Logs nothing: the caller's one line says what happened.
std::optional<std::filesystem::path> KeepDamagedCopy(const std::filesystem::path& original, std::string_view content,
                                                     std::string& error);
// Keeps the file `original` as it is now, with its companions "<original>-wal" and
// "-journal" when they exist, as "<original>.damaged-<UTC time>" (and "…-wal", "…-journal"):
// a hard link where the file system allows one, so that it costs no space and the original
// may then be replaced; else a copy. Old copies are removed as above.
std::optional<std::filesystem::path> KeepDamagedFile(const std::filesystem::path& original, std::string& error);
// The copies of `original` that exist, oldest first (companion files such as "-wal" not listed).
std::vector<std::filesystem::path> DamagedCopiesOf(const std::filesystem::path& original);

}  // namespace engine
