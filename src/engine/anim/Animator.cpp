// The animator's controller, states, parameters, queries and listeners. Advancing lives in
// AnimatorAdvance.cpp, binding and writing channels in AnimatorBinding.cpp.
#include "engine/anim/Animator.h"

#include "engine/core/SpareBuffers.h"
#include "engine/core/SpareTexts.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
struct AnimatorBuffers {
    std::vector<AnimatorParameter> parameters;
    std::vector<LayerPlayback> layers;  // every layer the set has held, lists emptied
    std::vector<LayerPlayback> room;    // no layers; its capacity alone is kept
};

// Kept sets come back in any order, so a layer's lists have room for the game's largest
// controllers (31 tracks, 14 states) or any larger one loaded since: one that served a small
// controller does not grow again for a big one.
struct LayerRoom {
    std::size_t tracks = 32;
    std::size_t states = 16;
};
LayerRoom& MostNeeded() {
    thread_local LayerRoom most;  // as the kept sets are
    return most;
}

// Layers move between the two lists without allocating up to this many.
constexpr std::size_t kLayerRoom = 4;
}  // namespace

Animator::Animator() {
    AnimatorBuffers spare = SpareBuffers<AnimatorBuffers>::Take();
    _parameters = std::move(spare.parameters);
    _keptLayers = std::move(spare.layers);
    _layers = std::move(spare.room);
    if (_keptLayers.capacity() < kLayerRoom) _keptLayers.reserve(kLayerRoom);
    if (_layers.capacity() < kLayerRoom) _layers.reserve(kLayerRoom);
}

Animator::~Animator() {
    SpareTexts<Animator>::Keep(_controller);
    _parameters.clear();
    SetLayerCount(0);
    for (LayerPlayback& layer : _keptLayers) {
        layer.tracks.clear();
        layer.warnedStates.clear();
    }
    SpareBuffers<AnimatorBuffers>::Keep(
        {std::move(_parameters), std::move(_keptLayers), std::move(_layers)});
}

// Layers beyond `count` wait in _keptLayers with their lists, and come back from there first.
void Animator::SetLayerCount(std::size_t count) {
    while (_layers.size() > count) {
        _keptLayers.push_back(std::move(_layers.back()));
        _layers.pop_back();
        _keptLayers.back().tracks.clear();
    }
    while (_layers.size() < count) {
        if (_keptLayers.empty()) {
            _layers.emplace_back();
            continue;
        }
        _layers.push_back(std::move(_keptLayers.back()));
        _keptLayers.pop_back();
    }
}

void Animator::Register(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator").Field("_controller", &Animator::_controller);
}

bool Animator::SetController(std::string_view path) {
    if (path != _controller) {
        SpareTexts<Animator>::Room(_controller, path.size());
        _controller.assign(path);
    }
    return LoadController();
}

bool Animator::LoadController() {
    ++_generation;
    _loadAttempted = true;
    // Loaded once per library: every animator of the path (a screen made again for each
    // level among them) shares the controller and its clips.
    TemplateLibrary& library = GetEngine().Templates();
    _loadedController = library.Derived<AnimatorController>(_controller, [&]() -> std::unique_ptr<AnimatorController> {
        std::optional<AnimatorController> loaded = LoadAnimatorController(library, _controller);
        return loaded ? std::make_unique<AnimatorController>(std::move(*loaded)) : nullptr;
    });
    SetLayerCount(0);
    if (!_loadedController) return false;

    // Values set by code before the load survive it.
    if (_parameters.empty()) {
        _parameters.assign(_loadedController->parameters.begin(), _loadedController->parameters.end());
    } else {
        std::vector<AnimatorParameter> parameters = _loadedController->parameters;
        for (const AnimatorParameter& old : _parameters) {
            const auto it = std::find_if(parameters.begin(), parameters.end(),
                                         [&](const AnimatorParameter& p) { return p.name == old.name; });
            if (it != parameters.end()) it->value = old.value;
            else parameters.push_back(old);
        }
        _parameters = std::move(parameters);
    }

    SetLayerCount(_loadedController->layers.size());
    LayerRoom& most = MostNeeded();
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        const AnimatorLayer& layer = _loadedController->layers[i];
        // Afresh, as a new layer would be, keeping the room of its lists.
        std::vector<BoundTrack> tracks = std::move(_layers[i].tracks);
        std::vector<std::uint8_t> warned = std::move(_layers[i].warnedStates);
        tracks.clear();
        _layers[i] = LayerPlayback{};
        _layers[i].tracks = std::move(tracks);
        _layers[i].warnedStates = std::move(warned);
        std::size_t mostTracks = 0;
        for (const AnimatorState& state : layer.states)
            mostTracks = std::max(mostTracks, _loadedController->ClipOf(state).tracks.size());
        most.tracks = std::max(most.tracks, mostTracks);
        most.states = std::max(most.states, layer.states.size());
        _layers[i].tracks.reserve(most.tracks);  // binding on Play never allocates
        _layers[i].warnedStates.reserve(most.states);
        _layers[i].warnedStates.assign(layer.states.size(), 0);
        if (layer.defaultState >= 0) StartState(i, layer.defaultState, 0);
    }
    return true;
}

void Animator::EnsureController() {
    if (!_loadAttempted && !_controller.empty()) LoadController();
}

void Animator::StartState(std::size_t index, int state, float normalizedTime) {
    ++_generation;
    LayerPlayback& layer = _layers[index];
    const AnimationClip& clip = _loadedController->ClipOf(_loadedController->layers[index].states[static_cast<std::size_t>(state)]);
    const float start = std::isfinite(normalizedTime) && normalizedTime > 0 ? normalizedTime : 0.0f;
    layer.state = state;
    layer.time = clip.loop ? static_cast<double>(start) * clip.length
                           : std::min(static_cast<double>(start), 1.0) * clip.length;
    layer.startPending = true;
    layer.bindPending = true;
    layer.eventsDue = false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    EnsureController();
    if (!_loadedController) {
        // A controller that failed to load has said so; one never set is worth a line.
        if (_controller.empty() && !AlreadyReported("controller", ""))
            LogWarning("[Animator | Play] '{}' has no controller (state '{}')", GetObject().Name(), stateName);
        return;
    }
    bool started = false;
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        if (layer != kAllLayers && static_cast<int>(i) != layer) continue;
        const int state = _loadedController->FindState(static_cast<int>(i), stateName);
        if (state < 0) continue;
        StartState(i, state, normalizedTime);
        started = true;
    }
    if (started || AlreadyReported("state", stateName)) return;
    const std::string_view source = _loadedController->source;
    if (layer == kAllLayers)
        LogWarning("[Animator | Play] {} on '{}': no state '{}' on any layer", source, GetObject().Name(), stateName);
    else
        LogWarning("[Animator | Play] {} on '{}': no state '{}' on layer {}", source, GetObject().Name(), stateName,
                   layer);
}

bool Animator::AlreadyReported(std::string_view kind, std::string_view key) {
    // Compared piecewise so that a repeated report allocates nothing.
    for (const std::string& entry : _reported) {
        const std::string_view e = entry;
        if (e.size() == kind.size() + 1 + key.size() && e.starts_with(kind) && e[kind.size()] == ':' &&
            e.ends_with(key))
            return true;
    }
    _reported.push_back(std::string(kind) + ":" + std::string(key));
    return false;
}

void Animator::SetFloat(std::string_view name, float value) {
    for (AnimatorParameter& p : _parameters)
        if (p.name == name) {
            p.value = value;
            return;
        }
    _parameters.push_back({std::string(name), value});
}

float Animator::GetFloat(std::string_view name) const {
    for (const AnimatorParameter& p : _parameters)
        if (p.name == name) return p.value;
    return 0;
}

const LayerPlayback* Animator::LayerAt(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return nullptr;
    const LayerPlayback& playback = _layers[static_cast<std::size_t>(layer)];
    return playback.state >= 0 ? &playback : nullptr;
}

const AnimatorState* Animator::StateOf(const LayerPlayback& layer, std::size_t index) const {
    if (!_loadedController || layer.state < 0) return nullptr;
    return &_loadedController->layers[index].states[static_cast<std::size_t>(layer.state)];
}

bool Animator::IsPlaying(int layer) const {
    const LayerPlayback* playback = LayerAt(layer);
    if (!playback) return false;
    const AnimatorState& state = *StateOf(*playback, static_cast<std::size_t>(layer));
    const AnimationClip& clip = _loadedController->ClipOf(state);
    return playback->startPending || state.timeParameter >= 0 || clip.loop || playback->time < clip.length;
}

std::string_view Animator::CurrentStateName(int layer) const {
    const LayerPlayback* playback = LayerAt(layer);
    return playback ? std::string_view(StateOf(*playback, static_cast<std::size_t>(layer))->name) : std::string_view();
}

float Animator::NormalizedTime(int layer) const {
    const LayerPlayback* playback = LayerAt(layer);
    if (!playback) return 0;
    const float length = _loadedController->ClipOf(*StateOf(*playback, static_cast<std::size_t>(layer))).length;
    return length > 0 ? static_cast<float>(playback->time / length) : 1.0f;
}

Animator::ListenerId Animator::AddEventListener(EventListener listener) {
    const ListenerId id = _nextListenerId++;
    // While dispatching, the list must not move under a running listener.
    (_dispatchDepth > 0 ? _addedWhileDispatching : _listeners).push_back({id, std::move(listener), false});
    return id;
}

void Animator::RemoveEventListener(ListenerId id) {
    for (std::vector<Listener>* list : {&_listeners, &_addedWhileDispatching})
        for (Listener& l : *list)
            if (l.id == id) l.removed = true;  // erased once no listener runs
    if (_dispatchDepth == 0) FlushListeners();
}

void Animator::FlushListeners() {
    for (Listener& l : _addedWhileDispatching) _listeners.push_back(std::move(l));
    _addedWhileDispatching.clear();
    std::erase_if(_listeners, [](const Listener& l) { return l.removed; });
}

void Animator::OnCreate() { EnsureController(); }

void Animator::OnFrame() { Advance(GetEngine().GetTime().DeltaTime()); }

void Animator::OnDisable() { ++_generation; }

void Animator::OnDestroy() { ++_generation; }

}  // namespace engine
