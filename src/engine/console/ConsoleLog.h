#pragma once
// The console's scroll-back: the last lines of the engine log in a fixed ring, so logging
// during a running level allocates nothing. Long lines are cut to kLineWidth bytes.
#include "engine/core/Log.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

class ConsoleLog final : public LogSink {
public:
    static constexpr std::size_t kCapacity = 512;
    static constexpr std::size_t kLineWidth = 240;

    void Write(LogLevel level, std::string_view line) override;
    std::size_t Size() const { return _count; }
    // 0 is the oldest line kept.
    std::string_view Line(std::size_t index) const;
    LogLevel Level(std::size_t index) const;
    void Clear() { _count = 0; }

private:
    struct Entry {
        LogLevel level = LogLevel::Info;
        std::uint16_t length = 0;
        std::array<char, kLineWidth> text{};
    };
    const Entry& At(std::size_t index) const { return _lines[(_next + kCapacity - _count + index) % kCapacity]; }

    std::array<Entry, kCapacity> _lines{};
    std::size_t _next = 0;
    std::size_t _count = 0;
};

}  // namespace engine
