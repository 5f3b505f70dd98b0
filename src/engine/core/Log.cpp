/*
 * Keeps one process-wide list of sinks and hands each log line to the sinks in it, in the order
 * they were added. The list holds bare pointers and owns nothing, so a sink must be removed before
 * it dies, as MemoryLogSink does in its destructor.
 */
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {
namespace {
// Built on first use, so a sink constructed during static initialization already finds a list.
std::vector<LogSink*>& Sinks() {
    static std::vector<LogSink*> sinks;
    return sinks;
}
}  // namespace

namespace log {
void AddSink(LogSink* sink) {
    auto& sinks = Sinks();
    if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end()) sinks.push_back(sink);
}
void RemoveSink(LogSink* sink) {
    auto& sinks = Sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}
void Write(LogLevel level, std::string_view line) {
    // The loop walks the live list, so a sink must not add or remove sinks from inside Write.
    for (LogSink* sink : Sinks()) sink->Write(level, line);
}
}  // namespace log

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

MemoryLogSink::MemoryLogSink() { log::AddSink(this); }
MemoryLogSink::~MemoryLogSink() { log::RemoveSink(this); }
void MemoryLogSink::Write(LogLevel level, std::string_view line) { _entries.push_back({level, std::string(line)}); }
int MemoryLogSink::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(_entries.begin(), _entries.end(),
                                          [&](const Entry& e) { return e.line.find(text) != std::string::npos; }));
}

}  // namespace engine
