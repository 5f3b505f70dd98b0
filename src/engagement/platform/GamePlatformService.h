#pragma once
// The game-platform account. This build connects to no game platform: nobody is signed in
// and nothing is shown or submitted; the operations keep their shape for a later SDK.
#include "foundation/observer/Callback.h"
#include "foundation/services/Service.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vantorel {

class GamePlatformService final : public Service {
public:
    std::string GetPlatformName() const { return "gp_games"; }
    bool IsSignedIn() const { return false; }
    std::string GetPlayerId() const { return {}; }
    Patterns::Observer::Callback<>& OnFriendsListLoaded() { return _onFriendsListLoaded; }
    const std::vector<std::string>& GetFriendsList() const { return _friendsList; }

    void TrySignIn() {}
    void LoadFriendsList() {}
    void ShowAchievements() {}
    void ShowLeaderboards() { ++_leaderboardRequests; }
    void ReportScore(std::int64_t /*score*/, const std::string& /*board*/, std::function<void(bool)> /*callback*/) {
        ++_scoreReports;
    }

    // How often the placeholders were asked, so callers can be checked.
    int ScoreReportCount() const { return _scoreReports; }
    int LeaderboardRequestCount() const { return _leaderboardRequests; }

private:
    Patterns::Observer::Callback<> _onFriendsListLoaded;
    std::vector<std::string> _friendsList;
    int _scoreReports = 0;
    int _leaderboardRequests = 0;
};

}  // namespace Vantorel
