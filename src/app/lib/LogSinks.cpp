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

FileLogSink::FileLogSink(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "a")) {}
FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}
void FileLogSink::Write(engine::LogLevel level, std::string_view line) {
    if (!file_) return;
    WriteLine(file_, level, line);
    std::fflush(file_);
}

}  // namespace app
