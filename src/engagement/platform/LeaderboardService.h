#pragma once
// The game's leaderboard entry point, through the game-platform service.
#include "foundation/services/Service.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Vantorel {

struct LeaderboardConstants {
    // The high-score board's id, from the build configuration.
    static const std::string& kHighScoreLeaderboardId();
};

class LeaderboardService final : public Service {
public:
    void ReportScore(std::int64_t score, const std::string& board, std::function<void(bool)> callback = {});
    void ShowLeaderboards();
    static void ReportScoreCallback(bool success);
};

}  // namespace Vantorel
