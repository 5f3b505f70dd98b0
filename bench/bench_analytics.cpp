// The analytics budgets: TrackEvent on the main thread with the outbox write, the frame while
// an upload of 1,000 events runs next to an idle frame, and a 10,000-event offline backlog
// delivered when the intake comes up. The intakes are cpp-httplib servers on 127.0.0.1.
#include "analytics/backends/AnalyticsBackends.h"
#include "analytics/router/AnalyticsService.h"
#include "analytics/sessions/PlaySessionTrackingService.h"
#include "analytics/standard/PropertyRefill.h"
#include "analytics/standard/StandardAnalytics.h"
#include "data/local/LocalDataService.h"
#include "engine/core/Engine.h"
#include "engine/system/DataFolder.h"
#include "engine/system/MemoryPreferenceStore.h"
#include "engine/system/PreferenceStore.h"
#include "foundation/services/ServiceManager.h"
#include "platform/attribution/DesktopAttribution.h"
#include "platform/productanalytics/DesktopProductAnalytics.h"
#include "platform/social/DesktopSocial.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// A temporary directory of its own for each instance, removed with its contents on destruction, so
// no run finds an earlier run's outbox.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-analytics-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so it needs the string's
        // own writable buffer. The path stays empty if it fails.
        if (::mkdtemp(pattern.data()) != nullptr) _path = pattern;
    }
    ~BenchFolder() {
        // The error_code overload reports failure instead of throwing, which a destructor must not
        // do.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Product-analytics batches on 127.0.0.1, answered after `delayMs`; keeps the event names in arrival order.
class BatchIntake {
public:
    explicit BatchIntake(int delayMs) {
        // One request per connection, so no server thread sits waiting on an idle one.
        _server.set_keep_alive_max_count(1);
        // Runs on the server's own threads while the benchmark reads from the main one, so _names
        // is touched only under _mutex. The delay comes before the lock and does not hold up
        // Names().
        _server.Post("/batch", [this, delayMs](const httplib::Request& request, httplib::Response& response) {
            if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            const Json body = Json::parse(request.body, nullptr, false);
            std::lock_guard lock(_mutex);
            // Stored before the reply is set, so a batch the client sees accepted is already in
            // the list.
            for (const auto& event : body["events"]) _names.push_back(event["event_type"]);
            response.set_content(R"({"code":200})", "application/json");
        });
        // The system picks a free port. Binding happens here and not in the thread, so Url() is
        // right as soon as the constructor returns.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // Waits up to about a second, 500 naps of 2 ms, for the listener to come up, so clients do
        // not meet a server that is still starting.
        for (int i = 0; i < 500 && !_server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~BatchIntake() {
        // Stopping makes listen_after_bind return, which lets the join finish. The thread uses
        // _server, so it has to end before the members are destroyed.
        _server.stop();
        _thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/batch"; }
    std::vector<std::string> Names() {
        // Returns a copy made under the lock, so the caller can walk it while batches still
        // arrive.
        std::lock_guard lock(_mutex);
        return _names;
    }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    std::vector<std::string> _names;
};

// Sorts its own copy and truncates the index: 4000 samples at 0.99 give 0.99 * 3999 = 3959.01, so
// index 3959, with 40 samples above it. No samples give 0.
double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1))];
}

// The game's analytics stack with the real desktop clients: router, session tracking, the
// standard layer, all three back ends on (the product side answered "ALL" already).
struct AnalyticsStack {
    explicit AnalyticsStack(const std::string& amplitudeUrl) {
        // The data folder and preference store are put in place before the clients and services
        // that are created below.
        engine::SetDataFolder(folder.Path());
        engine::InstallPreferenceStore(&store);
        platform::DesktopClientOptions options;
        options.dataFolder = folder.Path();
        // A copy, so the intake address and the larger cap reach only the product client. All
        // three share the folder.
        platform::DesktopClientOptions amplitude = options;
        amplitude.intakeUrl = amplitudeUrl;
        // Above the 1,000 events that BM_FrameTimeDuringUpload logs in one burst, so the cap does
        // not drop part of what it measures.
        amplitude.outboxCap = 2000;
        Vantorel::AnalyticsBackends::Install(platform::CreateDesktopAttribution(options),
                                             platform::CreateDesktopProductAnalytics(amplitude),
                                             platform::CreateDesktopSocial(options));
        registry = Vantorel::ServiceManager::GetInstance(true);
        registry->AddService(std::make_unique<Vantorel::LocalDataService>(true));
        Vantorel::AnalyticsConfig config;
        config.adjust = Vantorel::TrackingOption::eAll;
        config.adjustAppToken = "abcdefabcdef";
        config.adjustIds = {{"level_account", "tok001"}};
        config.amplitude = Vantorel::TrackingOption::eAll;
        config.amplitudeApiKey = "0123456789abcdef0123456789abcdef";
        // Together these two lists name every key that LevelAccount() fills, so a key added there
        // belongs in one of them too.
        config.amplitudeSuperProperties = {"furthest_level", "level_counter", "store", "game_id", "session_counter"};
        config.amplitudeEventProperties = {{"level_account", {"level_id", "score", "point_score", "outcome", "replay", "attempts"}}};
        config.facebook = Vantorel::TrackingOption::eAll;
        config.facebookSupportedEvents = {"level_account"};
        // Supplies the game's own properties through a callback. The values are constants, which
        // keeps the work the same from event to event.
        config.dynamicGamePropertiesCallback = [](Vantorel::DynamicGameProperties& values) {
            Vantorel::PropertyRefill refill(values._customProperties);
            refill.Set("game_id", "Tumbleroo");
            refill.Set("furthest_level", 12);
            refill.Set("level_counter", 30);
            refill.Finish();
        };
        registry->AddService(std::make_unique<Vantorel::AnalyticsService>(config));
        Vantorel::StandardAnalytics::SetupAnalytics(config);
        // One frame before the benchmarks begin, so first-frame work in the new services stays out
        // of their samples.
        engine.RunFrame(1.0f / 60.0f);
    }
    // The standard layer and the installed store outlive this object, and each benchmark builds a
    // new stack in the same process. The store is uninstalled here, before the member it points to
    // is destroyed.
    ~AnalyticsStack() {
        engine::InstallPreferenceStore(nullptr);
        Vantorel::StandardAnalytics::ResetForTests();
    }
    static Json LevelAccount() {
        return {{"furthest_level", 13}, {"level_counter", 30}, {"level_id", 12}, {"score", 2},
                {"point_score", 4120}, {"outcome", "won"}, {"replay", false}, {"attempts", 3}};
    }

    // The folder is declared first and so destroyed last, after the store and the engine.
    BenchFolder folder;
    engine::MemoryPreferenceStore store;
    engine::Engine engine;
    Vantorel::ServiceManager* registry = nullptr;
};

// One tracked level result through the whole stack, the three outbox writes included. Frames
// (the commit) run between batches of 8 events, outside the timing, as they do in the game.
void BM_TrackEventWithOutbox(benchmark::State& state) {
    AnalyticsStack stack("");
    std::vector<double> micros;
    micros.reserve(1 << 16);
    int sinceFrame = 0;
    for (auto _ : state) {
        // Built afresh for each event and before the clock starts. The p50 and p99 therefore leave
        // out making the JSON, while the benchmark's own time includes it.
        Json account = AnalyticsStack::LevelAccount();
        const auto start = Clock::now();
        Vantorel::StandardAnalytics::TrackEvent("level_account", account);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        // Eight events make a batch, so 4,000 iterations run 500 frames and at most eight events
        // wait for a commit. Pausing keeps the commit out of the benchmark's time, and the samples
        // never contain it.
        if (++sinceFrame == 8) {
            state.PauseTiming();
            stack.engine.RunFrame(1.0f / 60.0f);
            sinceFrame = 0;
            state.ResumeTiming();
        }
    }
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
}
BENCHMARK(BM_TrackEventWithOutbox)->Iterations(4000)->Unit(benchmark::kMicrosecond);

// The frame's commit of what was tracked since the last frame (one transaction per outbox).
void BM_OutboxFrameCommit(benchmark::State& state) {
    AnalyticsStack stack("");
    const int perFrame = static_cast<int>(state.range(0));
    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        // Tracking only fills the outboxes here, so it runs with the timing paused;
        // BM_TrackEventWithOutbox measures that half.
        for (int i = 0; i < perFrame; ++i) {
            Json account = AnalyticsStack::LevelAccount();
            Vantorel::StandardAnalytics::TrackEvent("level_account", account);
        }
        state.ResumeTiming();
        const auto start = Clock::now();
        // Pumps the back ends directly instead of running an engine frame, so the sample holds the
        // commit without the rest of the frame's work.
        Vantorel::AnalyticsBackends::PumpAll();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    state.counters["p99_us"] = Percentile(micros, 0.99);
}
// One event against eight per frame shows how the commit grows with the rows in its transaction.
// With 500 samples the p99 is index 494, leaving five slower ones above it.
BENCHMARK(BM_OutboxFrameCommit)->Arg(1)->Arg(8)->Iterations(500)->Unit(benchmark::kMicrosecond);

// Frames of the service registry (router, session tracking, the three clients) while 1,000
// events upload to an intake answering each batch after 5 ms, next to idle frames.
void BM_FrameTimeDuringUpload(benchmark::State& state) {
    for (auto _ : state) {
        // Declared before the stack and so destroyed after it: the clients are gone by the time
        // the server stops.
        BatchIntake intake(5);
        AnalyticsStack stack(intake.Url());
        std::vector<double> idle, uploading;
        // The idle frames come first, on the same stack and before any events are logged, so the
        // two sets differ by the upload and not by the setup.
        for (int i = 0; i < 600; ++i) {
            const auto start = Clock::now();
            stack.engine.RunFrame(1.0f / 60.0f);
            idle.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        // Logged straight to the product client, past the router and the standard layer, so the
        // other two back ends get nothing to send.
        for (int i = 0; i < 1000; ++i)
            Vantorel::AnalyticsBackends::ProductAnalytics().LogEvent("e" + std::to_string(i), Json::object());
        stack.engine.RunFrame(1.0f / 60.0f);  // commits the 1,000 rows: a burst no game frame sees
        Vantorel::AnalyticsBackends::FlushAll();
        // Bounds the wait. If an upload stalls, the benchmark ends after 20 s and "delivered"
        // shows how far it came.
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Vantorel::AnalyticsBackends::ProductAnalytics().Status().unsent > 0 && Clock::now() < deadline) {
            const auto start = Clock::now();
            stack.engine.RunFrame(1.0f / 60.0f);
            uploading.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            // Leaves the upload time to proceed between frames without counting the wait. It is
            // far shorter than a real frame's 16.7 ms, so many frames are sampled per upload.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        state.counters["idle_p90_us"] = Percentile(idle, 0.90);
        state.counters["upload_p90_us"] = Percentile(uploading, 0.90);
        state.counters["idle_p99_us"] = Percentile(idle, 0.99);
        state.counters["upload_p99_us"] = Percentile(uploading, 0.99);
        state.counters["upload_max_us"] = Percentile(uploading, 1.0);
        state.counters["upload_frames"] = static_cast<double>(uploading.size());
        state.counters["delivered"] = static_cast<double>(intake.Names().size());
    }
}
BENCHMARK(BM_FrameTimeDuringUpload)->Iterations(1)->Unit(benchmark::kMillisecond);

// 10,000 events tracked with the intake down, then the intake comes up: what the cap keeps
// (the newest 1,000) must arrive exactly once and in order.
void BM_OfflineBacklogDelivery(benchmark::State& state) {
    for (auto _ : state) {
        // Outlives both clients below: the first leaves its outbox in this folder and the second
        // picks it up there.
        BenchFolder folder;
        platform::DesktopClientOptions options;
        options.dataFolder = folder.Path();
        {
            // The inner scope destroys this client, and so closes its outbox, before the second
            // one opens the same folder.
            auto offline = platform::CreateDesktopProductAnalytics(options);
            offline->Initialize("0123456789abcdef0123456789abcdef");
            for (int i = 0; i < 10000; ++i) {
                offline->LogEvent("e" + std::to_string(i), Json::object());
                // Commits in groups of 16 instead of all at once, 625 groups in total. The last
                // falls on i = 9999, as 9999 % 16 is 15.
                if (i % 16 == 15) offline->Pump();
            }
            offline->Pump();
        }
        BatchIntake intake(0);
        // Set only now, so the first client ran without this address and the second one, with
        // otherwise equal options, has it.
        options.intakeUrl = intake.Url();
        auto online = platform::CreateDesktopProductAnalytics(options);
        online->Initialize("0123456789abcdef0123456789abcdef");
        const auto start = Clock::now();
        // Pumps until nothing is unsent or 30 s have passed. The naps of 200 µs keep the loop from
        // spinning, and at most about one of them is added to the drain time.
        while (online->Status().unsent > 0 && Clock::now() - start < std::chrono::seconds(30)) {
            online->Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const std::vector<std::string> names = intake.Names();
        int inOrder = 0, duplicates = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // With 10,000 logged and 1,000 kept, the survivors are e9000 to e9999, so arrival i
            // should be e(9000 + i). One missing or extra name shifts all that follow, so in_order
            // falls sharply instead of by one.
            if (names[i] == "e" + std::to_string(9000 + i)) ++inOrder;
            // Compares neighbours only, which catches an event repeated back to back. A batch sent
            // twice shows up as "arrived" above 1,000.
            if (i > 0 && names[i] == names[i - 1]) ++duplicates;
        }
        state.counters["arrived"] = static_cast<double>(names.size());
        state.counters["in_order"] = inOrder;
        state.counters["duplicates"] = duplicates;
        state.counters["drain_s"] = seconds;
    }
}
// A single iteration, because each one logs and drains the whole backlog; the counters carry the
// result.
BENCHMARK(BM_OfflineBacklogDelivery)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
