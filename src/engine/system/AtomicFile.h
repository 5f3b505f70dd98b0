#pragma once
// Whole-file text reads and crash-safe whole-file writes (temporary file, flush, rename,
// directory sync): after a crash at any moment the file holds the old or the new content.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::optional<std::string> ReadTextFile(const std::filesystem::path& path);
// False (and a log line naming the file and the OS error) when the write failed.
bool WriteTextFileAtomic(const std::filesystem::path& path, std::string_view content);

}  // namespace engine
