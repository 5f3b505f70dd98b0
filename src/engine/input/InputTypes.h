#pragma once
// Value types of the input layer.
#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    std::int64_t fingerId = 0;
    Vec2 position;       // pixels, origin at the bottom-left
    Vec2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// The keys the game reads. Back is the Android back button; Escape counts as back too.
// Backquote toggles the developer console.
enum class Key : std::uint8_t { Left, Right, Up, Down, A, D, W, S, Space, Return, Escape, Back, Backquote, Count };

}  // namespace engine
