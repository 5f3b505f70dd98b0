#pragma once
// The engine: owns every scene object, runs the frame loop in the documented order,
// schedules timed routines, loads scenes and instantiates templates.
//
// One frame (RunFrame):
//   1. frame-start hooks (window/input polling); queued focus changes reach components and listeners
//   2. fixed steps while the accumulator allows (0.02 s each, at most 1/3 s per frame):
//      OnFixedStep -> physics step (+ its collision/trigger calls) -> routines waiting for NextFixedStep
//   3. OnFrame -> routines waiting for NextFrame, a Delay or WaitUntil
//   4. OnLateFrame
//   5. render hook, then the immediate-mode pass (OnImmediateGui)
//   6. routines waiting for EndOfFrame
//   7. destroy what was marked; a requested scene load happens here
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ImmediateGui;
class ComponentRegistry;
class TemplateLibrary;
// The engine's context, from the layers above; the engine only points to them.
class AudioDevice;
class EventSystem;
class Input;
class PhysicsWorld;
class ScreenInfo;

// Something that advances once per fixed step after OnFixedStep (the physics world).
class FixedStepSystem {
public:
    virtual ~FixedStepSystem() = default;
    virtual void Step(float fixedDeltaTime) = 0;
};

// Something drawn once per frame after OnLateFrame (the renderer).
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void Render() = 0;
};

// Told of application focus changes in the frame's first phase (the service registry listens).
class FocusListener {
public:
    virtual ~FocusListener() = default;
    virtual void OnFocusChanged(bool hasFocus) = 0;
};

struct EngineConfig {
    std::string assetRoot;             // folder holding scenes/ and templates; default: the build's assets
    const Clock* clock = nullptr;      // real-time source; default: a steady clock
};

// Tracked, so the subsystems it points to can tell whether it is still there when they go.
class Engine final : public Tracked {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The most recently constructed live engine, or nullptr. Only for the framework's
    // singletons, which create themselves on the application's engine; engine code reaches
    // its engine through its objects.
    static Engine* Current();

    // --- the context: what this engine's components use for input, the screen, sound, physics
    // and UI events. Not owned: each one sets itself when attached to this engine and clears
    // itself when it goes first. Several engines may live side by side, each with its own.
    engine::Input* Input() const { return _input; }
    void SetInput(engine::Input* input) { _input = input; }
    engine::ScreenInfo* Screen() const { return _screen; }
    void SetScreen(engine::ScreenInfo* screen) { _screen = screen; }
    engine::AudioDevice* Audio() const { return _audio; }
    void SetAudio(engine::AudioDevice* audio) { _audio = audio; }
    engine::PhysicsWorld* Physics() const { return _physics; }
    void SetPhysics(engine::PhysicsWorld* physics) { _physics = physics; }
    // The most recently enabled event system still enabled; only it reads the input.
    engine::EventSystem* Events() const { return _eventSystems.empty() ? nullptr : _eventSystems.back(); }
    void AddEventSystem(engine::EventSystem* events);
    void RemoveEventSystem(engine::EventSystem* events);

    // --- objects
    Object& CreateObject(std::string_view name, Object* parent = nullptr);
    // Deferred to the end of the frame (phase 7); handles read empty from then on.
    void Destroy(Object& object);
    void Destroy(Component& component);
    // Immediately destroys the object and its subtree (OnDisable/OnDestroy delivered).
    void DestroyImmediate(Object& object);
    void DontDestroyOnLoad(Object& root);
    // First live object with that name in creation order (inactive ones included).
    Object* FindObject(std::string_view name) const;
    template <class T>
    T* FindComponent() const;  // first live component of type T, in object creation order
    std::size_t ObjectCount() const;

    // --- the loop
    void RunFrame(float deltaSeconds);
    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    int TargetFrameRate() const { return _targetFrameRate; }
    // The time owed to the fixed step is dropped, so the next step is a whole step away: what
    // starts here (a level) steps on the same frames whatever ran before it.
    void ResetFixedStepPhase() { _time._fixedAccumulator = 0; }
    // Queued; delivered in the next frame's first phase (after the frame-start hooks, so a
    // change the window poll queues arrives in the same frame). Only real changes are delivered.
    void QueueFocusChange(bool hasFocus);
    bool HasFocus() const { return _hasFocus; }
    // The application paused (sent to the background) or resumed; reaches OnPauseChanged likewise.
    void QueuePauseChange(bool paused);
    bool IsPaused() const { return _paused; }

    // --- subsystems plugged in by higher layers (not owned)
    void SetFixedStepSystem(FixedStepSystem* system) { _fixedStepSystem = system; }
    void SetFrameRenderer(FrameRenderer* renderer) { _renderer = renderer; }
    void SetImmediateGui(ImmediateGui* gui) { _immediateGui = gui; }
    void AddFrameStartHook(std::function<void()> hook);
    void AddFocusListener(FocusListener* listener);
    void RemoveFocusListener(FocusListener* listener);

    // --- routines (normally reached through Component::StartRoutine)
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& owner);
    bool IsRoutineRunning(RoutineId id) const;

    // --- scenes
    // A scene is built by a registered builder, else from "scenes/<name>.json" under the asset root.
    void RegisterScene(std::string name, std::function<void(Engine&)> builder);
    // Deferred to the end of the current frame (immediately when called outside a frame).
    // Every object not marked DontDestroyOnLoad is destroyed first.
    bool LoadScene(std::string_view name);
    const std::string& ActiveSceneName() const { return _activeScene; }

    // --- templates and resources
    const std::string& AssetRoot() const { return _assetRoot; }
    ComponentRegistry& Components();
    TemplateLibrary& Templates();

private:
    struct Impl;
    friend class Component;
    friend class Object;
    friend class ComponentLifecycle;
    friend class RoutineScheduler;
    friend bool ResourceExists(const Engine& engine, std::string_view path);

    std::unique_ptr<Impl> _impl;
    Time _time;
    std::string _assetRoot;
    std::string _activeScene;
    int _targetFrameRate = -1;
    bool _hasFocus = true;
    bool _paused = false;
    FixedStepSystem* _fixedStepSystem = nullptr;
    FrameRenderer* _renderer = nullptr;
    ImmediateGui* _immediateGui = nullptr;
    engine::Input* _input = nullptr;
    engine::ScreenInfo* _screen = nullptr;
    engine::AudioDevice* _audio = nullptr;
    engine::PhysicsWorld* _physics = nullptr;
    std::vector<engine::EventSystem*> _eventSystems;  // in the order they were enabled

    bool LoadSceneNow(std::string_view name);
    // Creation order; may hold destroyed objects (marked) until the frame's end.
    const std::vector<Object*>& LiveObjects() const;
};

template <class T>
T* Engine::FindComponent() const {
    for (const Object* o : LiveObjects())
        if (!o->IsMarkedForDestruction())
            if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace engine
