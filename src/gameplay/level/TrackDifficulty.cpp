/*
 * Turns a level number into a capped step and shares that step out among the four joints as shift
 * windows.
 */
#include "gameplay/level/TrackDifficulty.h"

#include <algorithm>

namespace track_difficulty {

std::int32_t Step(std::int32_t levelNumber) {
    const std::int32_t past = std::max(levelNumber, kFirstLevel) - kFirstLevel;
    return std::min(kLastStep, kFirstStep + past / kLevelsPerStep);
}

JointShiftWindows Windows(std::int32_t levelNumber) {
    constexpr ShiftWindow kByJointStep[] = {{0, 0}, {0, 1}, {0, 2}, {1, 2}};
    const std::int32_t step = Step(levelNumber);
    JointShiftWindows windows;
    // Earlier joints move up first: step 5 gives joint steps 2, 1, 1, 1, and step 12 gives 3 for
    // all four.
    for (std::int32_t k = 0; k < 4; ++k) windows[static_cast<std::size_t>(k)] = kByJointStep[(step + 3 - k) / 4];
    return windows;
}

}  // namespace track_difficulty
