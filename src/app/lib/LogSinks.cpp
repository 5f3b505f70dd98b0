#include "app/lib/LogSinks.h"

#include <fmt/chrono.h>

#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {
namespace {

// "12:34:56 warning line\n", formatted on the stack (long lines spill to the heap).
using LineBuffer = fmt::basic_memory_buffer<char, 1024>;

void FormatLine(LineBuffer& out, engine::LogLevel level, std::string_view line) {
    const auto now = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    fmt::format_to(std::back_inserter(out), "{:%H:%M:%S} {:<7} {}\n", now, engine::ToString(level), line);
}

void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // a log that cannot be written is not worth stopping the game for
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

}  // namespace

void StdoutLogSink::Write(engine::LogLevel level, std::string_view line) {
    if (level < _least) return;
    LineBuffer text;
    FormatLine(text, level, line);
    std::fwrite(text.data(), 1, text.size(), _stream);
    std::fflush(_stream);
}

FileLogSink::FileLogSink(const std::filesystem::path& path, std::size_t maxBytes, int keptFiles)
    : _path(path.string()), _maxBytes(maxBytes) {
    for (int i = 1; i <= keptFiles; ++i) _olderPaths.push_back(_path + "." + std::to_string(i));
    OpenFile();
    if (IsOpen() && _bytes >= _maxBytes) Rotate();
}

FileLogSink::~FileLogSink() {
    if (_fd >= 0) ::close(_fd);
}

void FileLogSink::OpenFile() {
    _fd = ::open(_path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    struct stat info {};
    _bytes = _fd >= 0 && ::fstat(_fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    // A kill can cut the line being written at a page boundary: the next line starts on its own.
    char last = '\n';
    if (_bytes > 0 && ::pread(_fd, &last, 1, static_cast<off_t>(_bytes - 1)) == 1 && last != '\n') {
        WriteAll(_fd, "\n", 1);
        ++_bytes;
    }
}

// Each step is a rename, so a kill at any moment loses no line already written: at worst a
// file has moved on and the next start appends to a fresh one.
void FileLogSink::Rotate() {
    ::close(_fd);
    _fd = -1;
    if (!_olderPaths.empty()) {
        for (std::size_t i = _olderPaths.size() - 1; i > 0; --i)
            ::rename(_olderPaths[i - 1].c_str(), _olderPaths[i].c_str());
        ::rename(_path.c_str(), _olderPaths[0].c_str());
    } else {
        ::unlink(_path.c_str());
    }
    OpenFile();
}

void FileLogSink::Write(engine::LogLevel level, std::string_view line) {
    if (_fd < 0) return;
    LineBuffer text;
    FormatLine(text, level, line);
    WriteAll(_fd, text.data(), text.size());
    _bytes += text.size();
    if (_bytes >= _maxBytes) Rotate();
}

}  // namespace app
