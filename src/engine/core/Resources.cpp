/*
 * Turns relative resource paths into files under the engine's asset root and reads or looks them
 * up. The path is checked as text before it is joined to the root, and only then is the disk
 * touched. Failures travel as a ResourceStatus; the overload returning an optional turns that
 * status into one log line, while ResourceExists stays quiet about a file that is merely missing.
 */
#include "engine/core/Resources.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineImpl.h"
#include "engine/core/Log.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {
namespace {

// Covers "C:/x" and also "C:x", which Windows reads relative to that drive's current directory.
bool IsDriveLetterPath(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
}

// Joining with an absolute path would discard the asset root, so callers must run
// IsSafeResourcePath first.
std::filesystem::path FullPath(const Engine& engine, std::string_view path) {
    return std::filesystem::path(engine.AssetRoot()) / std::filesystem::path(path);
}

bool IsRegularFile(const std::filesystem::path& file) {
    // With an error code the query returns false on failure instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

}  // namespace

bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\' || IsDriveLetterPath(path)) return false;
    // A NUL would cut the name short in system calls that take C strings, so the file opened would
    // differ from the path checked.
    if (path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The bound includes size() because after a trailing separator, as in "a/", start equals the
    // size and the last part is empty.
    while (start <= path.size()) {
        const std::size_t end = path.find_first_of("/\\", start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Whole parts are compared: "a/../b" is refused, while "a..b" passes.
        if (part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

std::string_view Describe(ResourceStatus status) {
    switch (status) {
        case ResourceStatus::Ok: return "ok";
        case ResourceStatus::Refused: return "refused, the path leaves the asset root";
        case ResourceStatus::NotFound: return "not found";
        case ResourceStatus::Unreadable: return "cannot be read";
    }
    return "?";
}

std::optional<std::filesystem::path> ResolveResourcePath(const Engine& engine, std::string_view path) {
    if (!IsSafeResourcePath(path)) {
        LogError("[Resources] {}: {}", path, Describe(ResourceStatus::Refused));
        return std::nullopt;
    }
    return FullPath(engine, path);
}

// Only a file found is remembered: nothing is removed from under the asset root while the game
// runs, but a file may be written there (a test's fixture) after a miss.
bool ResourceExists(const Engine& engine, std::string_view path) {
    // Looking here before the path check is sound because a path enters the set only after passing
    // it and being found.
    auto& known = engine._impl->existingResources;
    if (known.find(path) != known.end()) return true;
    const std::optional<std::filesystem::path> file = ResolveResourcePath(engine, path);
    if (!file || !IsRegularFile(*file)) return false;
    known.emplace(path);
    return true;
}

// Statuses are decided in order: path, existence, opening. `out` is left untouched when any of
// these fails.
ResourceStatus ReadResourceText(const Engine& engine, std::string_view path, std::string& out) {
    if (!IsSafeResourcePath(path)) return ResourceStatus::Refused;
    const std::filesystem::path file = FullPath(engine, path);
    // A directory also counts as not found.
    if (!IsRegularFile(file)) return ResourceStatus::NotFound;
    // Binary mode keeps line endings as they are on disk.
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return ResourceStatus::Unreadable;
    out.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return stream.bad() ? ResourceStatus::Unreadable : ResourceStatus::Ok;
}

std::optional<std::string> ReadResourceText(const Engine& engine, std::string_view path) {
    std::string text;
    const ResourceStatus status = ReadResourceText(engine, path, text);
    if (status != ResourceStatus::Ok) {
        LogError("[Resources] {}: {}", path, Describe(status));
        return std::nullopt;
    }
    return text;
}

}  // namespace engine
