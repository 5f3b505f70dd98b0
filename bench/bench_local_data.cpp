// Cost of the two saves the game makes: "Local.ds" when the app goes to the background and
// one preference-store flush of the player's records.
#include "data/local/LocalDataService.h"
#include "engine/system/DataFolder.h"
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

}  // namespace
