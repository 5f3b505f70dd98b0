#include "engine/system/AtomicFile.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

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
        _fd = -1;
        return result;
    }

private:
    int _fd;
};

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

bool SyncDirectory(const std::filesystem::path& directory) {
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.IsOpen()) return false;
    // Some file systems cannot sync a directory; the rename itself has happened then.
    return ::fsync(fd.Get()) == 0 || errno == EINVAL;
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        // An absent file is an ordinary answer, not a fault worth a log line.
        if (errno != ENOENT) LogError("[AtomicFile | ReadTextFile] Cannot open {}: {}", path.string(), ErrorText(errno));
        return std::nullopt;
    }
    std::string content;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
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

bool WriteTextFileAtomic(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

    const auto fail = [&](const char* step) {
        const int error = errno;
        LogError("[AtomicFile | WriteTextFileAtomic] Cannot write {} ({}): {}", path.string(), step, ErrorText(error));
        ::unlink(temporary.c_str());
        return false;
    };

    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.IsOpen()) return fail("open");
    if (!WriteAll(fd.Get(), content)) return fail("write");
    if (::fsync(fd.Get()) != 0) return fail("fsync");
    if (fd.Close() != 0) return fail("close");
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("rename");
    if (!SyncDirectory(directory)) {
        LogError("[AtomicFile | WriteTextFileAtomic] Cannot sync the folder of {}: {}", path.string(), ErrorText(errno));
        return false;
    }
    return true;
}

}  // namespace engine
