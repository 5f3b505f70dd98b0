#pragma once
// Index sources for the level plan's draws: a fixed script, and the shared sequence with a
// record of every draw's range.
#include "gameplay/level/IndexSource.h"
#include "gameplay/level/SharedRandom.h"

#include <cstdint>
#include <vector>

// Plays a fixed script of indices; a scripted index out of range marks the run invalid.
class ScriptedIndices final : public IndexSource {
public:
    explicit ScriptedIndices(std::vector<std::int32_t> script) : _script(std::move(script)) {}
    std::int32_t Draw(std::int32_t count) override {
        counts.push_back(count);
        const std::size_t k = counts.size() - 1;
        const std::int32_t value = k < _script.size() ? _script[k] : 0;
        if (value >= count) valid = false;
        return value < count ? value : 0;
    }
    std::vector<std::int32_t> counts;
    bool valid = true;

private:
    std::vector<std::int32_t> _script;
};

// Draws from the shared sequence as the level does, noting each draw's range.
class RecordedSequence final : public IndexSource {
public:
    std::int32_t Draw(std::int32_t count) override {
        counts.push_back(count);
        return Vantorel::SharedRandom::Instance().GetRandomInt(0, count);
    }
    std::vector<std::int32_t> counts;
};
