#pragma once
// The engine's log: info, warning and error lines fanned out to sinks.
// Sinks are added by the application (stdout, a file) and by tests (MemoryLogSink).
#include <fmt/format.h>

#include <iterator>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

namespace log {
void AddSink(LogSink* sink);
void RemoveSink(LogSink* sink);
void Write(LogLevel level, std::string_view line);
}  // namespace log

inline void LogInfo(std::string_view line) { log::Write(LogLevel::Info, line); }
inline void LogWarning(std::string_view line) { log::Write(LogLevel::Warning, line); }
inline void LogError(std::string_view line) { log::Write(LogLevel::Error, line); }

namespace log {
// Formats on the stack (longer lines spill to the heap), so logging from a running level
// does not allocate.
template <class... Args>
void WriteFormatted(LogLevel level, fmt::format_string<Args...> f, Args&&... args) {
    fmt::basic_memory_buffer<char, 512> line;
    fmt::format_to(std::back_inserter(line), f, std::forward<Args>(args)...);
    Write(level, std::string_view(line.data(), line.size()));
}
}  // namespace log

template <class... Args>
void LogInfo(fmt::format_string<Args...> f, Args&&... args) { log::WriteFormatted(LogLevel::Info, f, std::forward<Args>(args)...); }
template <class... Args>
void LogWarning(fmt::format_string<Args...> f, Args&&... args) { log::WriteFormatted(LogLevel::Warning, f, std::forward<Args>(args)...); }
template <class... Args>
void LogError(fmt::format_string<Args...> f, Args&&... args) { log::WriteFormatted(LogLevel::Error, f, std::forward<Args>(args)...); }

const char* ToString(LogLevel level);

// Keeps every line; registers itself for its lifetime. Tests read it.
class MemoryLogSink final : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string line;
    };
    MemoryLogSink();
    ~MemoryLogSink() override;
    MemoryLogSink(const MemoryLogSink&) = delete;
    MemoryLogSink& operator=(const MemoryLogSink&) = delete;

    void Write(LogLevel level, std::string_view line) override;
    const std::vector<Entry>& Entries() const { return _entries; }
    // Number of lines containing `text`.
    int Count(std::string_view text) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    void Clear() { _entries.clear(); }

private:
    std::vector<Entry> _entries;
};

}  // namespace engine
