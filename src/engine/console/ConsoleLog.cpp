/*
 * Copies each log line into the slot at _next, replacing the oldest once the ring is full, so a
 * view from Line holds only until its slot is written again. An index past the count reads as an
 * empty Info line.
 */
#include "engine/console/ConsoleLog.h"

#include <algorithm>
#include <cstring>

namespace engine {

void ConsoleLog::Write(LogLevel level, std::string_view line) {
    Entry& entry = _lines[_next];
    const std::size_t length = std::min(line.size(), kLineWidth);
    std::memcpy(entry.text.data(), line.data(), length);
    entry.length = static_cast<std::uint16_t>(length);
    entry.level = level;
    _next = (_next + 1) % kCapacity;
    _count = std::min(_count + 1, kCapacity);
}

std::string_view ConsoleLog::Line(std::size_t index) const {
    if (index >= _count) return {};
    const Entry& entry = At(index);
    return {entry.text.data(), entry.length};
}

LogLevel ConsoleLog::Level(std::size_t index) const { return index < _count ? At(index).level : LogLevel::Info; }

}  // namespace engine
