// The engine's objects, their destruction, routines and plugged-in subsystems.
#include "engine/core/Engine.h"

#include "engine/core/ComponentLifecycle.h"
#include "engine/core/EngineImpl.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

#include <algorithm>

#ifndef TUMBLEROO_ASSET_DIR
#define TUMBLEROO_ASSET_DIR "assets"
#endif

namespace engine {
namespace {
// Engines alive in this process, oldest first; Current() is the newest.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}

// Whatever the teardown hooks create is torn down too, within reason.
constexpr int kMaxTeardownPasses = 16;
}  // namespace

Engine::Impl::Impl(const Time& time) : routines(time) {
    objects.reserve(256);
    focusListeners.reserve(8);
}

Engine::Impl::~Impl() = default;

Engine::Engine(EngineConfig config)
    : impl_(std::make_unique<Impl>(time_)),
      assetRoot_(config.assetRoot.empty() ? std::string(TUMBLEROO_ASSET_DIR) : std::move(config.assetRoot)) {
    impl_->clock = config.clock ? config.clock : &impl_->steadyClock;
    impl_->clockStart = impl_->clock->NowSeconds();
    impl_->components = std::make_unique<ComponentRegistry>();
    impl_->templates = std::make_unique<TemplateLibrary>(*this);
    LiveEngines().push_back(this);
}

Engine::~Engine() {
    {
        ComponentLifecycle::LoopGuard guard(*this);
        // The scene goes first and the objects kept across scene loads (the service registry
        // and the like, which scene objects rely on) last; within each, newest first, as a
        // stack unwinds.
        for (const bool persistent : {false, true}) {
            for (int pass = 0; pass < kMaxTeardownPasses; ++pass) {
                bool any = false;
                for (std::size_t i = impl_->objects.size(); i-- > 0;) {
                    if (i >= impl_->objects.size()) continue;
                    Object& o = *impl_->objects[i];
                    if (o.destroyed_ || o.parent_ || o.persistent_ != persistent) continue;
                    any = true;
                    ComponentLifecycle::DestroyTree(o);
                }
                if (!any) break;
            }
        }
        impl_->routines.StopAll();
    }
    // Left over only if teardown hooks kept creating objects: free them without hooks.
    impl_->objects.clear();
    std::erase(LiveEngines(), this);
}

Engine* Engine::Current() {
    const auto& engines = LiveEngines();
    return engines.empty() ? nullptr : engines.back();
}

Object& Engine::CreateObject(std::string name, Object* parent) {
    impl_->objects.push_back(std::unique_ptr<Object>(new Object(*this, std::move(name))));
    Object& object = *impl_->objects.back();
    if (parent) object.SetParent(parent, false);
    return object;
}

void Engine::Destroy(Object& object) { ComponentLifecycle::MarkForDestruction(object); }

void Engine::Destroy(Component& component) {
    if (component.destroyed_ || component.dying_) return;
    component.destroyPending_ = true;
    impl_->destroyPending = true;
}

void Engine::DestroyImmediate(Object& object) { ComponentLifecycle::DestroyTree(object); }

void Engine::DontDestroyOnLoad(Object& root) {
    if (root.parent_)
        LogWarning("[Engine | DontDestroyOnLoad] '{}' is not a root object; it survives scene loads only as a root",
                   root.name_);
    root.persistent_ = true;
}

Object* Engine::FindObject(std::string_view name) const {
    for (const auto& o : impl_->objects)
        if (!o->destroyPending_ && o->name_ == name) return o.get();
    return nullptr;
}

std::size_t Engine::ObjectCount() const {
    return static_cast<std::size_t>(
        std::count_if(impl_->objects.begin(), impl_->objects.end(), [](const auto& o) { return !o->destroyed_; }));
}

const std::vector<std::unique_ptr<Object>>& Engine::LiveObjects() const { return impl_->objects; }

void Engine::QueueFocusChange(bool hasFocus) { impl_->QueueAppEvent({Impl::AppEvent::Kind::Focus, hasFocus}); }

void Engine::QueuePauseChange(bool paused) { impl_->QueueAppEvent({Impl::AppEvent::Kind::Pause, paused}); }

void Engine::AddFrameStartHook(std::function<void()> hook) {
    if (hook) impl_->frameStartHooks.push_back(std::move(hook));
}

void Engine::AddFocusListener(FocusListener* listener) {
    if (!listener) return;
    auto& listeners = impl_->focusListeners;
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
}

void Engine::RemoveFocusListener(FocusListener* listener) {
    auto& listeners = impl_->focusListeners;
    if (impl_->notifyingListeners)
        std::replace(listeners.begin(), listeners.end(), listener, static_cast<FocusListener*>(nullptr));
    else
        std::erase(listeners, listener);
}

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return 0;
    if (owner.dying_ || owner.destroyed_ || !owner.object_->ActiveInHierarchy()) {
        LogError("[Engine | StartRoutine] Routine not started: '{}' is inactive or being destroyed",
                 owner.object_->name_);
        return 0;
    }
    // The first run may destroy its own object; the memory stays until it suspends.
    ComponentLifecycle::LoopGuard guard(*this);
    return impl_->routines.Start(owner, std::move(routine));
}

void Engine::StopRoutine(RoutineId id) { impl_->routines.Stop(id); }

void Engine::StopRoutines(const Component& owner) { impl_->routines.StopOwnedBy(owner); }

bool Engine::IsRoutineRunning(RoutineId id) const { return impl_->routines.IsRunning(id); }

ComponentRegistry& Engine::Components() { return *impl_->components; }

TemplateLibrary& Engine::Templates() { return *impl_->templates; }

}  // namespace engine
