#pragma once
// Engine-internal state shared by the engine's source files.
#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/TickList.h"
#include "engine/core/Time.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <set>
#include <string>
#include <vector>

namespace engine {

enum class FramePhase : std::uint8_t { Idle, FrameStart, FixedStep, Frame, LateFrame, Render, EndOfFrame, Cleanup };

struct Engine::Impl {
    explicit Impl(const Time& time);
    ~Impl();  // out of line: ComponentRegistry and TemplateLibrary are complete only there

    // Objects, their components, names and lists: freed blocks are kept and reused, so
    // instantiating what was made before takes nothing from the heap. Declared first, so it
    // goes last.
    std::pmr::unsynchronized_pool_resource pool;
    Object* NewObject(Engine& engine, std::string_view name);
    void Free(Object* object);

    // Creation order, owned (made by NewObject, freed by Free). Destroyed objects keep their
    // slot until Sweep, so loops may index it.
    std::vector<Object*> objects;
    std::vector<Object*> deadObjects;
    std::vector<ComponentPtr> deadComponents;
    RoutineScheduler routines;
    // Per tick phase (ComponentLifecycle::Tick), the enabled components taking part in it.
    std::array<TickList, 4> ticks;
    std::uint64_t nextObjectOrder = 1;
    std::unique_ptr<ComponentRegistry> components;
    std::unique_ptr<TemplateLibrary> templates;

    SteadyClock steadyClock;
    const Clock* clock = nullptr;
    double clockStart = 0;

    FramePhase phase = FramePhase::Idle;
    std::uint64_t phaseSerial = 1;  // bumped at the start of every ticking phase
    int loopDepth = 0;              // loops over `objects` under way; Sweep waits for 0
    bool sweeping = false;
    bool sweepPending = false;       // something was destroyed and awaits freeing
    bool destroyPending = false;     // something is marked for the end of the frame
    bool firstTicksPending = false;  // some enabled component has not had OnFirstTick

    struct AppEvent {
        enum class Kind : std::uint8_t { Focus, Pause } kind;
        bool value;
    };
    static constexpr std::size_t kAppEventCapacity = 8;
    std::array<AppEvent, kAppEventCapacity> appEvents{};
    std::size_t appEventCount = 0;
    void QueueAppEvent(AppEvent event) {
        // A full queue keeps its latest entry current rather than growing.
        if (appEventCount == appEvents.size()) --appEventCount;
        appEvents[appEventCount++] = event;
    }

    std::vector<FocusListener*> focusListeners;
    bool notifyingListeners = false;
    std::vector<std::function<void()>> frameStartHooks;

    std::map<std::string, std::function<void(Engine&)>, std::less<>> sceneBuilders;
    std::string pendingScene;
    bool scenePending = false;

    // Resource paths found to be files (ResourceExists), so asking again touches no disk.
    std::set<std::string, std::less<>> existingResources;
};

}  // namespace engine
