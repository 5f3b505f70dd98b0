/*
 * Reads whole files and replaces them through a temporary in the same folder. A write goes through
 * WriteAll, fsync, close, rename and SyncDirectory in that order, and each step relies on the one
 * before it. WriteTextFileAtomic wraps WriteFileAtomic and adds the log line, while
 * RenameFileDurably offers the last two steps for a file that is already complete. Failure texts
 * come from errno, so it has to be read before another system call can change it.
 */
#include "engine/system/AtomicFile.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

// Shared by TemporaryFileOf and RemoveStaleTemporaryFiles, so that the clean-up finds what the
// writes leave.
constexpr const char* kTemporarySuffix = ".tmp";

std::string ErrorText(int error) { return std::generic_category().message(error); }

// Closes on scope exit unless released; keeps every early return from leaking the descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return _fd; }
    bool IsOpen() const { return _fd >= 0; }
    // Closes now and reports the result, since a failed close can mean lost data.
    int Close() {
        const int result = ::close(_fd);
        // Forgetting the number stops the destructor from closing it again, when it may already
        // belong to another open file.
        _fd = -1;
        return result;
    }

private:
    int _fd;
};

// One write may take fewer bytes than offered, so the loop drops what was taken and offers the
// rest: of 10 bytes with 4 written, 6 remain. A call interrupted by a signal is repeated.
bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A rename changes the folder, not the file, so the folder needs its own fsync before the new name
// is sure to last.
bool SyncDirectory(const std::filesystem::path& directory) {
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.IsOpen()) return false;
    // Some file systems cannot sync a directory; the rename itself has happened then.
    return ::fsync(fd.Get()) == 0 || errno == EINVAL;
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        // An absent file is an ordinary answer, not a fault worth a log line.
        if (errno != ENOENT) LogError("[AtomicFile | ReadTextFile] Cannot open {}: {}", path.string(), ErrorText(errno));
        return std::nullopt;
    }
    std::string content;
    char buffer[16 * 1024];
    while (content.size() <= maxBytes) {
        // The one byte past the limit is what shows that a file is too large. With maxBytes 100
        // and a 5000-byte file, 101 bytes are asked for; once they arrive, the loop ends with a
        // size above the limit.
        const std::size_t wanted = std::min(sizeof buffer, maxBytes + 1 - content.size());
        const ssize_t got = ::read(fd.Get(), buffer, wanted);
        // End of file. An empty file therefore gives an empty string, while a failure gives no
        // value.
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            LogError("[AtomicFile | ReadTextFile] Cannot read {}: {}", path.string(), ErrorText(errno));
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

std::filesystem::path TemporaryFileOf(const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    // Appends to the file name itself; the / operator would make a path inside it.
    temporary += kTemporarySuffix;
    return temporary;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content, std::string& error) {
    const std::filesystem::path temporary = TemporaryFileOf(path);
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

    const auto fail = [&](const char* step) {
        // The message is built before the unlink, which may overwrite errno.
        error = fmt::format("{}: {}", step, ErrorText(errno));
        ::unlink(temporary.c_str());
        return false;
    };

    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.IsOpen()) return fail("open");
    if (!WriteAll(fd.Get(), content)) return fail("write");
    // The bytes must reach the disk before the rename, or a power cut could leave the final name
    // on incomplete content.
    if (::fsync(fd.Get()) != 0) return fail("fsync");
    if (fd.Close() != 0) return fail("close");
    // Replaces the target in one step. That needs both names on one file system, which sharing a
    // folder provides.
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("rename");
    // The target already holds the new content here, so false means that its durability is
    // unconfirmed, not that the old file is still there.
    if (!SyncDirectory(directory)) {
        error = fmt::format("sync of the folder: {}", ErrorText(errno));
        return false;
    }
    return true;
}

bool WriteTextFileAtomic(const std::filesystem::path& path, std::string_view content) {
    std::string error;
    if (WriteFileAtomic(path, content, error)) return true;
    LogError("[AtomicFile | WriteTextFileAtomic] Cannot write {} ({})", path.string(), error);
    return false;
}

// Does not sync the content of `from`; that has to be on disk already. If the folder sync fails,
// the file has moved all the same.
bool RenameFileDurably(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = fmt::format("rename of {}: {}", from.filename().string(), ErrorText(errno));
        return false;
    }
    const std::filesystem::path directory = to.has_parent_path() ? to.parent_path() : std::filesystem::path(".");
    if (!SyncDirectory(directory)) {
        error = fmt::format("sync of the folder: {}", ErrorText(errno));
        return false;
    }
    return true;
}

int RemoveStaleTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code error;
    std::string removed;
    int count = 0;
    // A folder that cannot be read gives an empty loop and a count of 0.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& path = entry.path();
        std::error_code kindError;
        // Nothing tells a stale temporary from one being written now, so this must not run during
        // a write in the folder.
        if (path.extension() != kTemporarySuffix || !entry.is_regular_file(kindError)) continue;
        if (::unlink(path.c_str()) != 0) continue;
        removed += (count++ > 0 ? ", " : "") + path.filename().string();
    }
    if (count > 0)
        LogInfo("[AtomicFile | RemoveStaleTemporaryFiles] Removed {} in {}, left by interrupted writes", removed,
                folder.string());
    return count;
}

}  // namespace engine
