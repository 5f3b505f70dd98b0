// A whole level as a player plays it, after one warm-up level that loads and sizes everything
// once: the menu, the game screen, the win screen and back to the menu, drawn off-screen as
// the phone draws it. No frame allocates: not label changes, badges shown mid-level, splats,
// routines and events, not the frames that start and win the level (the player's saves and
// the level's events), and not the frames that make a screen or the next level from templates
// (the engine recycles objects, components and their fields' buffers). A failure names each
// frame and the stack of the first allocation.
#include "ads/mediation/MopubAdServiceWiring.h"
#include "ads/pacing/AdServiceWiring.h"
#include "app/lib/AppContext.h"
#include "app/lib/AutoPlayer.h"
#include "app/lib/FramePipeline.h"
#include "bootstrap/AppFoundation.h"
#include "consent/GdprManager.h"
#include "data/Player.h"
#include "engine/core/Engine.h"
#include "foundation/services/ServiceManager.h"
#include "engine/system/DataFolder.h"
#include "engine/system/MemoryPreferenceStore.h"
#include "engine/system/PreferenceStore.h"
#include "ui/popups/PopupController.h"
#include "ui/screenstack/ScreenBase.h"
#include "ui/screenstack/ScreenManager.h"
#include "support/CountingAllocator.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr long kFrameLimit = 60 * 200;  // two levels take well under a minute of game time each

// The stack of the first allocation seen while armed; taken inside operator new, so into
// fixed storage.
struct FirstAllocation {
    bool armed = false;
    bool taken = false;
    std::size_t size = 0;
    std::array<void*, 40> frames{};
    int depth = 0;
};
FirstAllocation g_first;

// With TUMBLEROO_ALLOCATION_SITES=<file>, the stack of every allocation of the measured level
// is written there ("<module> <offset> ..." and the frame number, a line each) for
// tools/allocation_sites.py to group by call site.
struct SiteStack {
    long frame;
    int depth;
    std::array<void*, 24> frames;
};
std::vector<SiteStack>* g_sites = nullptr;  // reserved up front: the observer must not allocate
long g_siteFrame = 0;

void TakeFirstStack(std::size_t size) {
    if (g_sites && g_first.armed && g_sites->size() < g_sites->capacity()) {
        SiteStack& site = g_sites->emplace_back();
        site.frame = g_siteFrame;
        site.depth = ::backtrace(site.frames.data(), static_cast<int>(site.frames.size()));
    }
    if (!g_first.armed || g_first.taken) return;
    g_first.taken = true;
    g_first.size = size;
    g_first.depth = ::backtrace(g_first.frames.data(), static_cast<int>(g_first.frames.size()));
}

// One line per frame of the stack: the function and, for this executable, its source line.
std::string Symbolise(const FirstAllocation& first) {
    std::string text;
    for (int i = 0; i < first.depth; ++i) {
        Dl_info info{};
        if (!::dladdr(first.frames[static_cast<std::size_t>(i)], &info) || !info.dli_fname) continue;
        const auto offset = reinterpret_cast<std::uintptr_t>(first.frames[static_cast<std::size_t>(i)]) -
                            reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
        char command[1024];
        std::snprintf(command, sizeof command, "addr2line -C -f -i -p -e '%s' 0x%zx 2>/dev/null", info.dli_fname,
                      static_cast<std::size_t>(offset));
        std::string line;
        if (FILE* pipe = ::popen(command, "r")) {
            char buffer[1024];
            while (std::fgets(buffer, sizeof buffer, pipe)) line += buffer;
            ::pclose(pipe);
        }
        if (line.empty() || line.starts_with("??")) {
            int status = 0;
            char* name = info.dli_sname ? abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status) : nullptr;
            line = std::string(name ? name : info.dli_sname ? info.dli_sname : "?") + " in " + info.dli_fname + "\n";
            std::free(name);
        }
        text += "    " + line;
    }
    return text;
}

void WriteSites(const std::vector<SiteStack>& sites, const char* path) {
    FILE* out = std::fopen(path, "w");
    if (!out) return;
    for (const SiteStack& site : sites) {
        for (int i = 2; i < site.depth; ++i) {  // past the observer and operator new
            Dl_info info{};
            const void* address = site.frames[static_cast<std::size_t>(i)];
            if (!::dladdr(address, &info) || !info.dli_fname) continue;
            std::fprintf(out, "%s 0x%zx ", info.dli_fname,
                         static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(address) -
                                                  reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1));
        }
        std::fprintf(out, "F%ld\n", site.frame);
    }
    std::fclose(out);
}

// What the player sees: the top screen, or the popup or ad over it.
std::string Phase() {
    if (Vantorel::PopupController::GetInstance().GetCurrentPopup()) return "popup";
    const Vantorel::ScreenBase* top = Vantorel::ScreenManager::Instance().CurrentScreen();
    return top ? top->ScreenId() : "no screen";
}

struct AllocatingFrame {
    long frame;  // counted from the measured loop's first frame, in the built menu
    std::string phase;
    bool builds;  // made or destroyed objects, or ticked them for the first time
    std::size_t allocations;
};

class LevelAllocationTest : public ::testing::Test {
protected:
    LevelAllocationTest() {
        _previousDataFolder = engine::DataFolder();
        engine::SetDataFolder(_data.Path());
        engine::InstallPreferenceStore(&_store);
        Vantorel::AppFoundation::ResetForTests();
        Vantorel::Player::DestroyCurrentPlayer();
        Vantorel::ScreenManager::Instance().Clear();
        _previousWiring = SetAdServiceWiring(MopubAdServiceWiring());
        GdprManager::AcceptTermsOfService();
    }
    ~LevelAllocationTest() override {
        Vantorel::ScreenManager::Instance().Clear();
        Vantorel::Player::DestroyCurrentPlayer();
        Vantorel::AppFoundation::ResetForTests();
        SetAdServiceWiring(std::move(_previousWiring));
        engine::InstallPreferenceStore(nullptr);
        engine::SetDataFolder(_previousDataFolder);
    }

    test::TemporaryFolder _data;
    engine::MemoryPreferenceStore _store;
    std::filesystem::path _previousDataFolder;
    AdServiceWiring _previousWiring;
};

TEST_F(LevelAllocationTest, AWholeLevelAllocatesNothingInAnyFrameScreenAndLevelBuildsIncluded) {
    std::vector<SiteStack> sites;
    const char* sitesPath = std::getenv("TUMBLEROO_ALLOCATION_SITES");
    if (sitesPath) {
        sites.reserve(200000);
        g_sites = &sites;
    }
    app::AppConfig config;
    config.offScreen = true;
    app::AppContext app(config);
    ASSERT_NE(app.Pipeline(), nullptr) << "no off-screen frame to draw into";
    engine::Engine& engine = app.Engine();
    ASSERT_TRUE(engine.LoadScene("Init"));
    app::AutoPlayer player(engine, app.Input());

    int menusReached = 0;
    std::string lastPhase;
    std::vector<std::string> screens;  // of the measured level, in order
    std::vector<AllocatingFrame> allocating;
    FirstAllocation firstSeen;
    int buildingFrames = 0;
    long frame = 0, measuredFrame = -1;
    bool measuring = false, builtLastFrame = false, done = false;
    for (; frame < kFrameLimit && !done; ++frame) {
        player.BeforeFrame();  // the player's finger, not the game's frame
        const std::size_t objectsBefore = engine.ObjectCount();
        const std::size_t before = test::ThreadAllocationCount();
        g_first = {};
        g_first.armed = measuring;
        g_siteFrame = measuredFrame + 1;
        test::SetThreadAllocationObserver(&TakeFirstStack);
        engine.RunFrame(kFrame);
        app.Pipeline()->EndFrame();
        test::SetThreadAllocationObserver(nullptr);
        const std::size_t made = test::ThreadAllocationCount() - before;
        // Screens and levels are still made from templates when they come in; those frames and
        // the first ticks after them are reported apart. Saves and the level's events are not.
        const bool builds = engine.ObjectCount() != objectsBefore;
        const bool structural = builds || builtLastFrame;
        builtLastFrame = builds;

        const std::string phase = Phase();
        if (phase != lastPhase) {
            if (phase == "MenuScreen") ++menusReached;
            if (measuring) screens.push_back(phase);
            lastPhase = phase;
        }
        // The warm-up is a whole loop, menu to menu, so every change of screen has happened
        // once. The measured loop starts in the menu once it is built and ends once the menu
        // is built again and has ticked.
        if (!measuring) {
            if (menusReached < 2 || structural) continue;
            measuring = true;
            screens.push_back(phase);
        }
        if (menusReached == 3 && !structural) done = true;
        if (!measuring) continue;
        ++measuredFrame;
        if (structural) ++buildingFrames;
        if (made == 0) continue;
        allocating.push_back({measuredFrame, phase, structural, made});
        if (!firstSeen.taken) firstSeen = g_first;
    }

    if (sitesPath) {
        g_sites = nullptr;
        WriteSites(sites, sitesPath);
    }
    ASSERT_TRUE(done) << "the autopilot did not play two levels in " << frame << " frames";
    const std::vector<std::string> expected{"MenuScreen", "GameScreen", "WinScreen", "MenuScreen"};
    EXPECT_EQ(screens, expected) << "the measured level went through other screens";
    EXPECT_GT(measuredFrame, 600) << "a level takes ten seconds or more";
    // Three screens and a level, each made and ticked for the first time, and the old ones gone.
    EXPECT_GE(buildingFrames, 4) << "the measured loop built too little to tell";
    std::string list;
    for (const AllocatingFrame& a : allocating)
        list += "  frame " + std::to_string(a.frame) + " (" + a.phase + (a.builds ? ", builds" : "") +
                "): " + std::to_string(a.allocations) + "\n";
    EXPECT_TRUE(allocating.empty()) << allocating.size() << " of " << measuredFrame << " frames allocate:\n"
                                    << list << "the first allocation (" << firstSeen.size << " bytes) from:\n"
                                    << Symbolise(firstSeen);
}

}  // namespace
