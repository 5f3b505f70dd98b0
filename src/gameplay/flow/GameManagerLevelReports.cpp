// The level result reports of the flow manager: "level_account" for every won or abandoned
// level, milestones at two level numbers, and the social twin of a won level.
#include "analytics/standard/StandardAnalytics.h"
#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "gameplay/flow/GameManager.h"
#include "util/SaturatingMath.h"

namespace {

using Properties = Vantorel::StandardAnalytics::Properties;

Properties LevelAccount(const ProgressDataStore& progress, const char* outcome) {
    Properties map = Properties::object();
    map["furthest_level"] = util::SaturatingAdd(progress.LevelCounter(), 1);
    map["level_counter"] = progress.LevelAttempts();
    map["level_id"] = progress.LevelCounter();
    map["score"] = progress.LastNumberOfResets();
    map["point_score"] = progress.LastScore();
    map["outcome"] = outcome;
    map["replay"] = progress.IsReplay();
    map["attempts"] = progress.CurrentLevelAttempts();
    return map;
}

}  // namespace

void GameManager::TrackLevelAccount() {
    const ProgressDataStore& progress = *PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>();
    Properties account = LevelAccount(progress, "won");
    Vantorel::StandardAnalytics::TrackEvent("level_account", account);
    // The milestones reuse the very map, with what the analytics layer added to it.
    if (progress.LevelCounter() == 50)
        Vantorel::StandardAnalytics::TrackEvent("milestone_level50", account);
    else if (progress.LevelCounter() == 140)
        Vantorel::StandardAnalytics::TrackEvent("milestone_level140", account);

    Properties social = Properties::object();
    social["score"] = progress.LastNumberOfResets();
    social["store"] = "GooglePlay";
    Vantorel::StandardAnalytics::AddSessionCounter(social);
    social["level_counter"] = util::SaturatingAdd(progress.LevelCounter(), 1);
    Vantorel::StandardAnalytics::TrackEvent("level_account_facebook", social);
}

void GameManager::TrackLevelFail() {
    const ProgressDataStore& progress = *PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>();
    Properties account = LevelAccount(progress, "retried");
    Vantorel::StandardAnalytics::TrackEvent("level_account", account);
}
