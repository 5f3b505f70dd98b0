#pragma once
// Plays the states of an animator controller (AnimatorController.h) on this object and the
// objects below it. Each layer plays one state at a time; later layers override earlier ones
// on the same channel. Playback advances in the frame phase by the frame's delta time, scaled
// by Speed(), the state's speed and its speed parameter; a disabled animator does not advance.
//
// Events fire exactly once when playback reaches their time, in time order, those at the
// start time on the first advance after Play. Each calls the registered method of that name on
// every component of this object (ComponentRegistry::InvokeOnObject) and then the event
// listeners. A handler may play states, disable or destroy the object: the animator then stops
// processing events for that advance.
//
// Template: { "type": "Animator", "fields": { "_controller": "anim/Popup.controller.json" } }
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorPlayback.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ComponentRegistry;

class Animator : public Component {
public:
    static constexpr int kAllLayers = -1;
    using EventListener = std::function<void(std::string_view eventName)>;
    using ListenerId = std::uint32_t;

    Animator();
    ~Animator() override;

    static void Register(ComponentRegistry& registry);

    // Loads the controller at `path` (relative to the asset root), replacing the current one
    // and starting the default states; false (and one log line naming the file) on bad input,
    // which leaves the animator without a controller.
    bool SetController(std::string_view path);
    const std::string& ControllerPath() const { return _controller; }
    const AnimatorController* Controller() const { return _loadedController.get(); }
    // Loads the controller now rather than when the object first becomes active, so a part
    // shown in the middle of a level is ready (and allocates nothing) when it appears.
    void Preload() { EnsureController(); }

    // Starts `stateName` on `layer` (kAllLayers: every layer that has it) from `normalizedTime`
    // of its clip, even when it is already playing. An unknown state logs once and does nothing.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
    // Advances by `deltaSeconds` (before the speeds scale it), applies the pose and fires the
    // events passed. Advance(0) right after Play applies the first pose at once.
    void Advance(float deltaSeconds);

    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }  // negative counts as 0
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;  // 0 for an unknown parameter

    int LayerCount() const { return static_cast<int>(_layers.size()); }
    // A state is playing until a non-looping clip reaches its end.
    bool IsPlaying(int layer = 0) const;
    std::string_view CurrentStateName(int layer = 0) const;  // "" when none
    // Position in the clip, 0 at its start and 1 at its end; looping clips count whole loops.
    float NormalizedTime(int layer = 0) const;

    ListenerId AddEventListener(EventListener listener);
    void RemoveEventListener(ListenerId id);

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Listener {
        ListenerId id = 0;
        EventListener call;
        bool removed = false;
    };

    const LayerPlayback* LayerAt(int layer) const;
    const AnimatorState* StateOf(const LayerPlayback& layer, std::size_t index) const;
    void EnsureController();
    bool LoadController();  // _controller, from the library's shared copy
    void SetLayerCount(std::size_t count);
    void StartState(std::size_t layer, int state, float normalizedTime);
    void StepTime(std::size_t layer, float deltaSeconds);
    void Bind(std::size_t layer);
    // The next three return false once a call-out played a state, disabled or destroyed it.
    bool ApplyPose(std::size_t layer);
    bool FireEvents(std::size_t layer);
    bool Dispatch(const AnimationClip& clip, const AnimationEvent& event);
    // Static, and `self` is read only while `life` says it exists: calling a member function of a
    // freed animator would itself be undefined.
    static bool Interrupted(const Animator* self, const Handle<Animator>& life, std::uint64_t generation);
    // Whether `key` was reported before; remembers it.
    bool AlreadyReported(std::string_view kind, std::string_view key);
    void FlushListeners();

    std::string _controller;  // asset path, set by the template
    std::shared_ptr<const AnimatorController> _loadedController;  // shared through the template library
    bool _loadAttempted = false;
    float _speed = 1;
    std::vector<AnimatorParameter> _parameters;
    std::vector<LayerPlayback> _layers;
    // Layers not in use (those of an animator that went, or beyond this controller's), their
    // lists emptied with their room kept, so a screen made again binds without allocating.
    std::vector<LayerPlayback> _keptLayers;
    std::uint64_t _generation = 0;  // bumped whenever a call-out may have changed playback
    std::vector<Listener> _listeners;
    std::vector<Listener> _addedWhileDispatching;
    int _dispatchDepth = 0;
    ListenerId _nextListenerId = 1;
    std::vector<std::string> _reported;  // "<kind>:<key>" already logged
};

}  // namespace engine
