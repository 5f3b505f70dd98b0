/*
 * Forwards scores and show requests to the registered game-platform service. Without one, a score
 * is dropped with an error and its callback is not called, while a show request does nothing.
 */
#include "engagement/platform/LeaderboardService.h"

#include "engagement/platform/GamePlatformService.h"
#include "engine/core/Log.h"
#include "foundation/services/ServiceManager.h"
#include "util/BuildSettings.h"

namespace Vantorel {

const std::string& LeaderboardConstants::kHighScoreLeaderboardId() {
    // Read once, on the first call.
    static const std::string id = util::BuildSetting("leaderboard.highScoreId");
    return id;
}

void LeaderboardService::ReportScore(std::int64_t score, const std::string& board, std::function<void(bool)> callback) {
    auto* platform = Vantorel::GetService<GamePlatformService>();
    if (!platform) {
        engine::LogError("[LeaderboardService | ReportScore] No game-platform service is registered");
        return;
    }
    // Invoking an empty std::function throws, so a missing callback is replaced by the logging
    // one.
    platform->ReportScore(score, board, callback ? std::move(callback) : std::function<void(bool)>(&ReportScoreCallback));
}

void LeaderboardService::ShowLeaderboards() {
    if (auto* platform = Vantorel::GetService<GamePlatformService>()) platform->ShowLeaderboards();
}

void LeaderboardService::ReportScoreCallback(bool success) {
    engine::LogInfo(success ? "Score reported!" : "Score not reported!");
}

}  // namespace Vantorel
