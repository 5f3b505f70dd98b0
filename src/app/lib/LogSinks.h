#pragma once
// Where the application's log lines go: stdout and a log file in the data folder.
#include "engine/core/Log.h"

#include <cstdio>
#include <filesystem>

namespace app {

class StdoutLogSink final : public engine::LogSink {
public:
    void Write(engine::LogLevel level, std::string_view line) override;
};

class FileLogSink final : public engine::LogSink {
public:
    explicit FileLogSink(const std::filesystem::path& path);
    ~FileLogSink() override;
    bool IsOpen() const { return _file != nullptr; }
    void Write(engine::LogLevel level, std::string_view line) override;

private:
    std::FILE* _file = nullptr;
};

}  // namespace app
