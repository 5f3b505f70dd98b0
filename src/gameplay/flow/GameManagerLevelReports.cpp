// The level result reports of the flow manager: "level_account" for every won or abandoned
// level, milestones at two level numbers, and the social twin of a won level.
#include "analytics/standard/PropertyRefill.h"
#include "analytics/standard/StandardAnalytics.h"
#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "gameplay/flow/GameManager.h"
#include "util/SaturatingMath.h"

namespace {

using Properties = Vantorel::StandardAnalytics::Properties;

// Made once: the longer names would be made afresh as strings on every report.
const std::string kLevelAccount = "level_account";
const std::string kMilestone50 = "milestone_level50";
const std::string kMilestone140 = "milestone_level140";
const std::string kLevelAccountSocial = "level_account_facebook";

// What the analytics layer added last time goes: the map holds what a fresh one would.
Properties& LevelAccount(Properties& map, const ProgressDataStore& progress, const char* outcome) {
    Vantorel::PropertyRefill refill(map);
    refill.Set("furthest_level", util::SaturatingAdd(progress.LevelCounter(), 1));
    refill.Set("level_counter", progress.LevelAttempts());
    refill.Set("level_id", progress.LevelCounter());
    refill.Set("score", progress.LastNumberOfResets());
    refill.Set("point_score", progress.LastScore());
    refill.Set("outcome", outcome);
    refill.Set("replay", progress.IsReplay());
    refill.Set("attempts", progress.CurrentLevelAttempts());
    refill.Finish();
    return map;
}

}  // namespace

struct GameManager::LevelReports {
    Properties account;
    Properties social;
};

void GameManager::LevelReportsDelete::operator()(LevelReports* reports) const { delete reports; }

GameManager::LevelReports& GameManager::Reports() {
    if (!_reports) _reports.reset(new LevelReports());
    return *_reports;
}

void GameManager::TrackLevelAccount() {
    const ProgressDataStore& progress = *PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>();
    Properties& account = LevelAccount(Reports().account, progress, "won");
    Vantorel::StandardAnalytics::TrackEvent(kLevelAccount, account);
    // The milestones reuse the very map, with what the analytics layer added to it.
    if (progress.LevelCounter() == 50)
        Vantorel::StandardAnalytics::TrackEvent(kMilestone50, account);
    else if (progress.LevelCounter() == 140)
        Vantorel::StandardAnalytics::TrackEvent(kMilestone140, account);

    Properties& social = Reports().social;
    {
        Vantorel::PropertyRefill refill(social);
        refill.Set("score", progress.LastNumberOfResets());
        refill.Set("store", "GooglePlay");
        refill.Finish();
    }
    Vantorel::StandardAnalytics::AddSessionCounter(social);
    social["level_counter"] = util::SaturatingAdd(progress.LevelCounter(), 1);
    Vantorel::StandardAnalytics::TrackEvent(kLevelAccountSocial, social);
}

void GameManager::TrackLevelFail() {
    const ProgressDataStore& progress = *PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>();
    Properties& account = LevelAccount(Reports().account, progress, "retried");
    Vantorel::StandardAnalytics::TrackEvent(kLevelAccount, account);
}
