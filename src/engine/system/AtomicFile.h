#pragma once
// Whole-file text reads and crash-safe whole-file writes (temporary file, flush, rename,
// directory sync): after a crash at any moment the file holds the old or the new content.
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Reads at most `maxBytes` + 1 bytes: a caller with a size limit sees that the file is too
// large without the whole of it ever being read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path,
                                        std::size_t maxBytes = std::numeric_limits<std::size_t>::max() - 1);
// False (and a log line naming the file and the OS error) when the write failed.
bool WriteTextFileAtomic(const std::filesystem::path& path, std::string_view content);
// The same without the log line: `error` says which step failed and why.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content, std::string& error);

// Renames and then syncs the folder, so that the new name survives a power cut. False with
// `error` saying why.
bool RenameFileDurably(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);

// The temporary a write uses ("Local.ds" -> "Local.ds.tmp"); a kill during the write leaves it.
std::filesystem::path TemporaryFileOf(const std::filesystem::path& path);
// Removes the temporaries that killed writes left in `folder` (not in its sub-folders), with
// one log line naming them; how many were removed.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

}  // namespace engine
