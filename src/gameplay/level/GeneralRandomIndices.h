#pragma once
// The engine's general generator as an index source: for the choices that need not repeat
// for a level number (a Random environment, unseeded colour profiles). Seeded from the device.
#include "gameplay/level/IndexSource.h"

#include <random>

class GeneralRandomIndices final : public IndexSource {
public:
    GeneralRandomIndices() : _random(std::random_device{}()) {}
    std::int32_t Draw(std::int32_t count) override {
        return count > 0 ? std::uniform_int_distribution<std::int32_t>(0, count - 1)(_random) : 0;
    }

private:
    std::mt19937 _random;
};
