#pragma once
// Resources by path: files under the engine's asset root, named by relative paths such as
// "templates/Car.json". Paths come from data files, so they must stay inside the asset root:
// absolute paths and ".." components are refused.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Engine;

enum class ResourceStatus { Ok, Refused, NotFound, Unreadable };

// Relative, non-empty, no ".." component, no NUL ('/' and '\\' both separate components).
bool IsSafeResourcePath(std::string_view path);
// What a failed status means, for log lines ("not found", ...).
std::string_view Describe(ResourceStatus status);

// The file's place on disk; nullopt (and a log line) when the path is refused.
std::optional<std::filesystem::path> ResolveResourcePath(const Engine& engine, std::string_view path);
// Whether a regular file exists at `path`; a refused path logs a line and reads as absent.
// A file once found is taken to stay, so asking again allocates nothing and touches no disk.
bool ResourceExists(const Engine& engine, std::string_view path);
// The whole file as text; nullopt and one log line when refused, missing or unreadable.
std::optional<std::string> ReadResourceText(const Engine& engine, std::string_view path);
// The same without the log line, for callers that report in their own terms.
ResourceStatus ReadResourceText(const Engine& engine, std::string_view path, std::string& out);

}  // namespace engine
