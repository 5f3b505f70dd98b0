// Cost of the two saves the game makes: "Local.ds" when the app goes to the background and
// one preference-store flush of the player's records; and of opening the store at start,
// integrity check included, and of salvaging a damaged one.
#include "data/local/LocalDataService.h"
#include "engine/system/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/system/AtomicFile.h"
#include "engine/system/SqlitePreferenceStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-local-data-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) _path = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

void BM_LocalDataSave(benchmark::State& state) {
    const BenchFolder folder;
    engine::SetDataFolder(folder.Path());
    Vantorel::LocalDataService service(true);
    service.SetData("__sessionInfo", nlohmann::ordered_json{{"sessionCount", 42},
                                                            {"sessionStart", 1700000000},
                                                            {"lastSessionEnd", 1700003600},
                                                            {"sessionLength", 812},
                                                            {"totalSessionLength", 48211},
                                                            {"levelsStarted", 311},
                                                            {"levelsWon", 287},
                                                            {"adsWatched", 64}});
    service.SetData("__trackedFirstLaunch", true);
    service.SetData("__firstLaunchTime", 1699000000);
    service.SetData("__samplingRate", 37);
    for (auto _ : state) {
        if (!service.SaveData()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_LocalDataSave)->Unit(benchmark::kMicrosecond);

void BM_PreferenceFlushSixKeys(benchmark::State& state) {
    const BenchFolder folder;
    engine::SqlitePreferenceStore store(folder.Path() / "preferences.db");
    const char* keys[] = {"__BANK_DS__", "pds", "__ABTestDataStore__", "__PERMISSION_DS__", "__PreferencesDS__", "jds"};
    int round = 0;
    for (auto _ : state) {
        ++round;
        const std::string progress = R"({"lc":)" + std::to_string(round) + R"(,"ls":1520,"la":88,"cl":2,"ir":false,"hs":4100,"ta":57})";
        for (const char* key : keys) store.SetString(key, progress);
        if (!store.Flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_PreferenceFlushSixKeys)->Unit(benchmark::kMicrosecond);

// A store of the player's six records, as a start opens it (the integrity check is part of it).
void BM_PreferenceStoreOpen(benchmark::State& state) {
    const BenchFolder folder;
    const std::filesystem::path file = folder.Path() / "preferences.db";
    {
        engine::SqlitePreferenceStore store(file);
        for (const char* key :
             {"__BANK_DS__", "pds", "__ABTestDataStore__", "__PERMISSION_DS__", "__PreferencesDS__", "jds"})
            store.SetString(key, R"({"lc":12,"ls":1520,"la":88,"cl":2,"ir":false,"hs":4100,"ta":57})");
        store.Flush();
    }
    for (auto _ : state) {
        const engine::SqlitePreferenceStore store(file);
        if (!store.IsPersistent()) state.SkipWithError("not persistent");
    }
}
BENCHMARK(BM_PreferenceStoreOpen)->Unit(benchmark::kMicrosecond);

// A start over a file that is not a database: kept aside, a fresh database built and swapped in.
void BM_PreferenceStoreSalvage(benchmark::State& state) {
    const BenchFolder folder;
    const std::filesystem::path file = folder.Path() / "preferences.db";
    const engine::MemoryLogSink quiet;  // one line per salvage
    for (auto _ : state) {
        state.PauseTiming();
        engine::WriteTextFileAtomic(file, std::string(8192, 'x'));
        state.ResumeTiming();
        const engine::SqlitePreferenceStore store(file);
        if (!store.IsPersistent()) state.SkipWithError("not salvaged");
    }
}
BENCHMARK(BM_PreferenceStoreSalvage)->Unit(benchmark::kMicrosecond);

}  // namespace
