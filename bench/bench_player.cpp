// Player::Save() of all six records: the in-memory store against the SQLite store, whose
// one transaction per save is the cost a level start pays.
#include "data/permissions/PermissionDatastore.h"
#include "data/Bank.h"
#include "data/JsonDatastore.h"
#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "data/abtest/ABTestDataStore.h"
#include "engine/system/MemoryPreferenceStore.h"
#include "engine/system/SqlitePreferenceStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A player with every record holding something, as after some play.
PlayerImpl& PlayedPlayer() {
    // Dropping any current player first keeps records from an earlier call out of this one, so
    // each run begins with the same values.
    Vantorel::Player::DestroyCurrentPlayer();
    PlayerImpl& player = *PlayerImpl::CurrentPlayer();
    player.Get<Vantorel::Bank>()->Credit("coin", 1250);
    player.Get<ProgressDataStore>()->SetLevelCounter(42);
    player.Get<ProgressDataStore>()->SetHighScore(98'765);
    player.Get<Vantorel::ABTestDataStore>()->SetGroupForTest("track_set", "B");
    auto* permissions = player.Get<Vantorel::PermissionDatastore>();
    permissions->SetConsent(Vantorel::PermissionDatastore::kTermsOfService, Vantorel::ePermissionConsent::Given);
    permissions->SetConsent(Vantorel::PermissionDatastore::kTargetedAds, Vantorel::ePermissionConsent::Denied);
    auto& bag = player.Get<Vantorel::JsonDatastore>()->GetData();
    bag["sessionsSinceRate"] = 3;
    bag["numRates"] = 1;
    return player;
}

// The store goes in before the player is made and comes out only after the player is destroyed.
// The installed pointer refers to a local of the calling benchmark, so it must be cleared before
// that caller returns.
void SaveLoop(benchmark::State& state, engine::PreferenceStore& store) {
    engine::InstallPreferenceStore(&store);
    PlayerImpl& player = PlayedPlayer();
    auto* progress = player.Get<ProgressDataStore>();
    for (auto _ : state) {
        progress->SetLastScore(progress->LastScore() + 1);  // a changed record, as in play
        player.Save();
    }
    Vantorel::Player::DestroyCurrentPlayer();
    engine::InstallPreferenceStore(nullptr);
}

void BM_PlayerSave_MemoryStore(benchmark::State& state) {
    engine::MemoryPreferenceStore store;
    SaveLoop(state, store);
}
// With no unit given, this one reports in nanoseconds while the SQLite one reports in
// microseconds; convert before comparing the two.
BENCHMARK(BM_PlayerSave_MemoryStore);

void BM_PlayerSave_SqliteStore(benchmark::State& state) {
    // The process id keeps two bench processes running at once out of each other's database.
    const auto folder = std::filesystem::temp_directory_path() / ("bench_player_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        // The inner block destroys the store before the folder is removed, so the database is not
        // deleted under a live store. A repeated call then starts from an empty folder.
        engine::SqlitePreferenceStore store(folder / "preferences.db");
        SaveLoop(state, store);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PlayerSave_SqliteStore)->Unit(benchmark::kMicrosecond);

}  // namespace
