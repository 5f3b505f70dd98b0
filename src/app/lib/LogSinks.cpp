#include "app/lib/LogSinks.h"

#include <fmt/chrono.h>

#include <chrono>

namespace app {
namespace {
void WriteLine(std::FILE* out, engine::LogLevel level, std::string_view line) {
    const auto now = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    fmt::print(out, "{:%H:%M:%S} {:<7} {}\n", now, engine::ToString(level), line);
}
}  // namespace

void StdoutLogSink::Write(engine::LogLevel level, std::string_view line) { WriteLine(stdout, level, line); }

FileLogSink::FileLogSink(const std::filesystem::path& path) : _file(std::fopen(path.c_str(), "a")) {}
FileLogSink::~FileLogSink() {
    if (_file) std::fclose(_file);
}
void FileLogSink::Write(engine::LogLevel level, std::string_view line) {
    if (!_file) return;
    WriteLine(_file, level, line);
    std::fflush(_file);
}

}  // namespace app
