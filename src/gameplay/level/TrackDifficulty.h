#pragma once
// How hard a generated track is, by level number: how far across the lane its four joints may
// swerve. It rises one joint-step every 15 levels from level 13, where every joint stays within
// one lane unit, through the free mix of the module set (level 73), to a swerve at every joint
// (level 133 on).
#include "gameplay/level/TrackLayout.h"

#include <cstdint>

namespace track_difficulty {

inline constexpr std::int32_t kFirstLevel = 13;   // the first level past the authored tracks
inline constexpr std::int32_t kLevelsPerStep = 15;
inline constexpr std::int32_t kFirstStep = 4;     // every joint within [0, 1]
inline constexpr std::int32_t kFreeStep = 8;      // every joint within [0, 2]: the module set's own mix
inline constexpr std::int32_t kLastStep = 12;     // every joint within [1, 2]

// 4 at level 13 and below, one more every 15 levels, 12 from level 133.
std::int32_t Step(std::int32_t levelNumber);
// Step s gives joint k (0 to 3) (s + 3 - k) / 4 steps of its own: 0 [0, 0], 1 [0, 1], 2 [0, 2], 3 [1, 2].
JointShiftWindows Windows(std::int32_t levelNumber);

}  // namespace track_difficulty
