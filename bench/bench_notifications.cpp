// Cost of the reminders on the game's thread: the poll for a tapped notification (every 5 s),
// posting three reminders with their level placeholders when the game goes to the background,
// and making the desktop bridge at start where no session bus answers.
#include "engagement/notifications/LocalNotificationService.h"
#include "engine/core/Log.h"
#include "engine/system/DataFolder.h"
#include "platform/notifications/LocalNotificationBridge.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Points the process-wide data folder at a temporary directory and puts the old one back at the
// end. The benchmarks declare it first, so it is destroyed last, after the service that was made
// under it.
class BenchFolder {
public:
    BenchFolder() {
        // mkdtemp writes the final name over the six X in place, so the pattern has to be a
        // modifiable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-notifications-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) _path = pattern;
        _previous = engine::DataFolder();
        engine::SetDataFolder(_path);
    }
    ~BenchFolder() {
        engine::SetDataFolder(_previous);
        // With an error code remove_all reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    // A copy would restore the data folder and delete the directory a second time.
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

private:
    std::filesystem::path _path;
    std::filesystem::path _previous;
};

const std::string kNoBus = "unix:path=/nonexistent/tumbleroo-bench-bus";

Vantorel::LocalNotificationService MakeService() {
    return Vantorel::LocalNotificationService({}, "Tumbleroo", "Reminders", "Daily",
                                              platform::CreateLocalNotificationBridge({.busAddress = kNoBus}));
}

void BM_ReminderPoll(benchmark::State& state) {
    const BenchFolder folder;
    engine::MemoryLogSink quiet;
    auto service = MakeService();
    // Each call passes a full 5 s polling period, so no iteration merely counts time towards the
    // next poll.
    for (auto _ : state) service.Update(5.0f);
}
BENCHMARK(BM_ReminderPoll);

void BM_ReminderPostOnSuspend(benchmark::State& state) {
    const BenchFolder folder;
    engine::MemoryLogSink quiet;
    auto service = MakeService();
    service.RegisterDynamicString("[CURRENT_LEVEL]", [] { return std::string("17"); });
    service.RegisterDynamicString("[NEXT_LEVEL]", [] { return std::string("18"); });
    // Delays are in seconds: 1, 3 and 7 days give 86400, 259200 and 604800. Scheduling happens
    // once, before the clock starts.
    for (int day : {1, 3, 7})
        service.ScheduleNotification(Vantorel::NotificationData(
            day * 86400, R"({"context":"reminder"})", "", "", "Level [CURRENT_LEVEL] is waiting, then [NEXT_LEVEL]",
            "A level is waiting", "reminder"));
    // The time covers the pair, going to the background and coming back.
    for (auto _ : state) {
        service.OnApplicationDidEnterBackground();
        service.OnApplicationDidEnterForeground();
    }
}
BENCHMARK(BM_ReminderPostOnSuspend)->Unit(benchmark::kMicrosecond);

void BM_ReminderBridgeStartWithoutBus(benchmark::State& state) {
    const BenchFolder folder;
    engine::MemoryLogSink quiet;
    // The temporary bridge is destroyed at the end of the statement, so its teardown is timed too.
    for (auto _ : state) benchmark::DoNotOptimize(platform::CreateLocalNotificationBridge({.busAddress = kNoBus}));
}
BENCHMARK(BM_ReminderBridgeStartWithoutBus)->Unit(benchmark::kMicrosecond);

}  // namespace
