// The engine's objects, their destruction, routines and plugged-in subsystems.
#include "engine/core/Engine.h"

#include "engine/core/AssetRoot.h"
#include "engine/core/ComponentLifecycle.h"
#include "engine/core/EngineImpl.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

#include <algorithm>

namespace engine {
namespace {
// Engines alive in this process, oldest first; Current() is the newest.
std::vector<Engine*>& LiveEngines() {
    // Built on first use, so an engine constructed during static initialization finds the list
    // ready, and the list outlives such an engine.
    static std::vector<Engine*> engines;
    return engines;
}

// Whatever the teardown hooks create is torn down too, within reason.
constexpr int kMaxTeardownPasses = 16;

// Pools up to blocks this large, so even big components are recycled rather than freed.
std::pmr::pool_options PoolOptions() {
    std::pmr::pool_options options;
    // Requests above 65536 bytes skip the pools and go straight to the upstream new/delete
    // resource.
    options.largest_required_pool_block = 64 * 1024;
    return options;
}
}  // namespace

// Engine declares _impl before _time, so `time` refers to an object whose initializers have not
// run yet: it may be bound here but not read.
Engine::Impl::Impl(const Time& time) : pool(PoolOptions(), std::pmr::new_delete_resource()), routines(time) {
    objects.reserve(256);
    for (TickList& list : ticks) list.Reserve(256);
    focusListeners.reserve(8);
}

Engine::Impl::~Impl() = default;

Object* Engine::Impl::NewObject(Engine& engine, std::string_view name) {
    // The pool hands out raw memory, so the object is built in place; it also gets the pool itself
    // for its own allocations.
    void* block = pool.allocate(sizeof(Object), alignof(Object));
    return ::new (block) Object(engine, name, &pool);
}

void Engine::Impl::Free(Object* object) {
    // Placement new needs an explicit destructor call, and the size and alignment given back must
    // match those in NewObject. The pointer is not taken out of `objects`; that is the caller's
    // part.
    object->~Object();
    pool.deallocate(object, sizeof(Object), alignof(Object));
}

Engine::Engine(EngineConfig config)
    : _impl(std::make_unique<Impl>(_time)),
      _assetRoot(config.assetRoot.empty() ? std::string(DefaultAssetRoot()) : std::move(config.assetRoot)) {
    _impl->clock = config.clock ? config.clock : &_impl->steadyClock;
    // Read through the clock chosen just above, so real time counts from construction: a start of
    // 120.5 and a later reading of 123.0 give 2.5 seconds.
    _impl->clockStart = _impl->clock->NowSeconds();
    _impl->components = std::make_unique<ComponentRegistry>();
    _impl->templates = std::make_unique<TemplateLibrary>(*this);
    _eventSystems.reserve(4);
    // Published last, so Current() does not return a half-built engine and a constructor that
    // throws leaves no pointer behind.
    LiveEngines().push_back(this);
}

Engine::~Engine() {
    {
        // Keeps destroyed objects in their slots while hooks run; the inner scope ends it before
        // the leftovers are freed.
        ComponentLifecycle::LoopGuard guard(*this);
        // The scene goes first and the objects kept across scene loads (the service registry
        // and the like, which scene objects rely on) last; within each, newest first, as a
        // stack unwinds.
        for (const bool persistent : {false, true}) {
            // Counting down misses objects that hooks append during a pass, so another pass looks
            // for them. A hook that creates a new root each time is cut off after 16 passes
            // instead of looping forever.
            for (int pass = 0; pass < kMaxTeardownPasses; ++pass) {
                bool any = false;
                for (std::size_t i = _impl->objects.size(); i-- > 0;) {
                    if (i >= _impl->objects.size()) continue;
                    Object& o = *_impl->objects[i];
                    // Children are skipped because DestroyTree takes them along with their root,
                    // whose own flag decides when the subtree goes.
                    if (o._destroyed || o._parent || o._persistent != persistent) continue;
                    any = true;
                    ComponentLifecycle::DestroyTree(o);
                }
                if (!any) break;
            }
        }
        _impl->routines.StopAll();
    }
    // Left over only if teardown hooks kept creating objects: free them without hooks.
    while (!_impl->objects.empty()) {
        // Freed from a moved-out list, so a destructor that touches `objects` does not disturb
        // this loop; the outer loop then picks up whatever was added.
        std::vector<Object*> left = std::move(_impl->objects);
        _impl->objects.clear();
        for (Object* o : left) _impl->Free(o);
    }
    _impl->deadComponents.clear();  // while the registry their field buffers go back to lives
    // Removed only now, so teardown hooks can still reach this engine through Current() if it is
    // the newest.
    std::erase(LiveEngines(), this);
}

Engine* Engine::Current() {
    const auto& engines = LiveEngines();
    return engines.empty() ? nullptr : engines.back();
}

void Engine::AddEventSystem(engine::EventSystem* events) {
    if (!events) return;
    // Erasing first keeps entries unique and moves a repeated one to the back: with A, B enabled,
    // adding A again gives B, A, and A becomes current. Removing it then hands the input back to
    // B.
    std::erase(_eventSystems, events);
    _eventSystems.push_back(events);
}

void Engine::RemoveEventSystem(engine::EventSystem* events) { std::erase(_eventSystems, events); }

Object& Engine::CreateObject(std::string_view name, Object* parent) {
    Object& object = *_impl->objects.emplace_back(_impl->NewObject(*this, name));
    object._tickOrder = _impl->nextObjectOrder++;
    if (parent) object.SetParent(parent, false);
    return object;
}

void Engine::Destroy(Object& object) { ComponentLifecycle::MarkForDestruction(object); }

void Engine::Destroy(Component& component) {
    // A component already on its way out is left alone; repeating the call on a pending one
    // changes nothing.
    if (component._destroyed || component._dying) return;
    component._destroyPending = true;
    _impl->destroyPending = true;
}

void Engine::DestroyImmediate(Object& object) { ComponentLifecycle::DestroyTree(object); }

void Engine::DontDestroyOnLoad(Object& root) {
    if (root._parent)
        LogWarning("[Engine | DontDestroyOnLoad] '{}' is not a root object; it survives scene loads only as a root",
                   root._name);
    // Set even on a child: scene loads look at the flag on roots only, so it takes effect if the
    // object later loses its parent.
    root._persistent = true;
}

Object* Engine::FindObject(std::string_view name) const {
    for (Object* o : _impl->objects)
        if (!o->_destroyPending && o->_name == name) return o;
    return nullptr;
}

std::size_t Engine::ObjectCount() const {
    // Objects waiting for the end of the frame still count here, although FindObject already skips
    // them.
    return static_cast<std::size_t>(
        std::count_if(_impl->objects.begin(), _impl->objects.end(), [](const auto& o) { return !o->_destroyed; }));
}

const std::vector<Object*>& Engine::LiveObjects() const { return _impl->objects; }

// Focus and pause share one queue of eight, so they arrive in the order queued. With focus held,
// queuing false, false, true delivers one false and one true.
void Engine::QueueFocusChange(bool hasFocus) { _impl->QueueAppEvent({Impl::AppEvent::Kind::Focus, hasFocus}); }

void Engine::QueuePauseChange(bool paused) { _impl->QueueAppEvent({Impl::AppEvent::Kind::Pause, paused}); }

void Engine::AddFrameStartHook(std::function<void()> hook) {
    // Calling an empty std::function throws, so none is stored. There is no matching remove: what
    // a hook captures must stay valid as long as frames run.
    if (hook) _impl->frameStartHooks.push_back(std::move(hook));
}

void Engine::AddFocusListener(FocusListener* listener) {
    if (!listener) return;
    auto& listeners = _impl->focusListeners;
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
}

void Engine::RemoveFocusListener(FocusListener* listener) {
    auto& listeners = _impl->focusListeners;
    // During a notification the slot is nulled instead of erased, so the other listeners keep
    // their positions.
    if (_impl->notifyingListeners)
        std::replace(listeners.begin(), listeners.end(), listener, static_cast<FocusListener*>(nullptr));
    else
        std::erase(listeners, listener);
}

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
    // An id of 0 means nothing was started; an invalid routine is refused silently, an unfit owner
    // with a log line.
    if (!routine.Valid()) return 0;
    if (owner._dying || owner._destroyed || !owner._object->ActiveInHierarchy()) {
        LogError("[Engine | StartRoutine] Routine not started: '{}' is inactive or being destroyed",
                 owner._object->_name);
        return 0;
    }
    // The first run may destroy its own object; the memory stays until it suspends.
    ComponentLifecycle::LoopGuard guard(*this);
    return _impl->routines.Start(owner, std::move(routine));
}

void Engine::StopRoutine(RoutineId id) { _impl->routines.Stop(id); }

void Engine::StopRoutines(const Component& owner) { _impl->routines.StopOwnedBy(owner); }

bool Engine::IsRoutineRunning(RoutineId id) const { return _impl->routines.IsRunning(id); }

ComponentRegistry& Engine::Components() { return *_impl->components; }

TemplateLibrary& Engine::Templates() { return *_impl->templates; }

}  // namespace engine
