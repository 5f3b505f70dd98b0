#pragma once
// Where the application's log lines go: the terminal (stdout, or stderr where stdout
// carries a report) and a log file in the data folder.
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// Every line is flushed as it is written: the last lines before a crash or a kill matter most.
class StdoutLogSink final : public engine::LogSink {
public:
    // `stream` is stdout or stderr; lines below `least` are left to the other sinks.
    explicit StdoutLogSink(std::FILE* stream = stdout, engine::LogLevel least = engine::LogLevel::Info)
        : _stream(stream), _least(least) {}
    void Write(engine::LogLevel level, std::string_view line) override;

private:
    std::FILE* _stream;
    engine::LogLevel _least;
};

// Appends to "<name>"; once it holds `maxBytes` it becomes "<name>.1" (the older ones move
// on to ".2" … up to `keptFiles`, the oldest is dropped) and a fresh file starts. Lines are
// written whole with one write each, and a steady stream of lines allocates nothing.
class FileLogSink final : public engine::LogSink {
public:
    static constexpr std::size_t kDefaultMaxBytes = 1u << 20;
    static constexpr int kDefaultKeptFiles = 3;

    explicit FileLogSink(const std::filesystem::path& path, std::size_t maxBytes = kDefaultMaxBytes,
                         int keptFiles = kDefaultKeptFiles);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;

    bool IsOpen() const { return _fd >= 0; }
    void Write(engine::LogLevel level, std::string_view line) override;

private:
    void OpenFile();
    void Rotate();

    std::string _path;
    // "<name>.1" … "<name>.<keptFiles>", made once so that rotating allocates nothing.
    std::vector<std::string> _olderPaths;
    std::size_t _maxBytes;
    std::uint64_t _bytes = 0;
    int _fd = -1;
};

}  // namespace app
