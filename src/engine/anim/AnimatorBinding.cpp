// Binding a state's tracks to their targets when it starts, and writing the sampled values.
#include "engine/anim/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

#include <cmath>

namespace engine {
namespace {

// An axis other than 0 or 1 writes z, so a bad index still lands on a component of the vector.
void SetAxis(Vec3& v, int axis, float value) {
    switch (axis) {
        case 0: v.x = value; break;
        case 1: v.y = value; break;
        default: v.z = value; break;
    }
}

// The first live component on `target` of the registered type `typeName` that is Animatable.
Component* FindAnimatable(const Object& target, const ComponentRegistry::TypeInfo* type, Animatable*& out) {
    // A null type comes from a component name the registry does not know; Bind then treats the
    // track like one whose component is absent.
    if (!type) return nullptr;
    for (const auto& component : target.Components()) {
        // Expired components can still be in the list, so they are passed over and a live one of
        // the same type further on can be found.
        if (component->IsExpired() || !type->isInstance(*component)) continue;
        if (auto* animatable = dynamic_cast<Animatable*>(component.get())) {
            // `out` and the returned owner are set together. ApplyPose checks the owner's handle
            // before using the raw `Animatable` pointer, which cannot tell by itself that the
            // component has gone.
            out = animatable;
            return component.get();
        }
    }
    return nullptr;
}

}  // namespace

// Resolves each track of the layer's current state to an object and, for component channels, to an
// `Animatable`. Needs `layer.state` >= 0, which ApplyPose checks first. The bound tracks point
// into the clip owned by the loaded controller, so they are valid only as long as that controller
// is.
void Animator::Bind(std::size_t index) {
    LayerPlayback& layer = _layers[index];
    layer.bindPending = false;
    const AnimatorState& state = *StateOf(layer, index);
    const AnimationClip& clip = _loadedController->ClipOf(state);
    const ComponentRegistry& registry = GetEngine().Components();

    layer.tracks.resize(clip.tracks.size());  // within the capacity reserved at load
    const AnimationTrack* missing = nullptr;
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationTrack& track = clip.tracks[i];
        BoundTrack& bound = layer.tracks[i];
        bound = BoundTrack{};
        bound.track = &track;
        // An empty path means the animator's own object.
        Object* target = track.path.empty() ? &GetObject() : GetObject().FindChild(track.path);
        if (target && track.kind == ChannelKind::Component) {
            bound.component = FindAnimatable(*target, registry.Find(track.component), bound.animatable);
            // Dropping the target makes a track without its component count as missing, and the
            // empty handle makes ApplyPose skip it.
            if (!bound.component) target = nullptr;
        }
        if (target) bound.target = target;
        else if (!missing) missing = &track;
    }
    // This flag is shared with the unknown-channel warning in ApplyPose, so a state logs one of
    // the two at most once. Only the first unbound track is named, however many there are.
    std::uint8_t& warned = layer.warnedStates[static_cast<std::size_t>(layer.state)];
    if (missing && !warned) {
        warned = 1;
        LogWarning("[Animator | Play] {}: state '{}' on '{}': no target for track '{}' {}{}", clip.source, state.name,
                   GetObject().Name(), missing->path, missing->component.empty() ? "" : missing->component + ".",
                   missing->channel);
    }
}

// Samples the layer's clip at its current time and writes each bound track in clip order, binding
// first if the state has just started. A layer with no state counts as success, so Advance goes on
// to the next one.
bool Animator::ApplyPose(std::size_t index) {
    LayerPlayback& layer = _layers[index];
    if (layer.state < 0) return true;
    if (layer.bindPending) Bind(index);
    const AnimatorState& state = *StateOf(layer, index);
    const AnimationClip& clip = _loadedController->ClipOf(state);
    const float length = clip.length;
    // Looping time keeps growing, so it is wrapped here: with a length of 2, a time of 5 samples
    // at 1, and a time of 4 samples at 0. Time in a non-looping clip was already capped at the
    // length by StepTime.
    const float time = clip.loop ? static_cast<float>(std::fmod(layer.time, static_cast<double>(length)))
                                 : static_cast<float>(layer.time);

    // Both are taken before the first write, so a change made by any track's call-out shows up in
    // the checks below.
    const Handle<Animator> life(this);
    const std::uint64_t generation = _generation;
    for (std::size_t i = 0; i < layer.tracks.size(); ++i) {
        const BoundTrack& bound = layer.tracks[i];
        Object* target = bound.target.Get();
        // Empty when Bind found nothing or the object has gone since; the other tracks still
        // apply.
        if (!target) continue;
        const AnimationTrack& track = *bound.track;
        const float value = Sample(track, time);
        Transform& transform = target->GetTransform();
        switch (track.kind) {
            case ChannelKind::Position: {
                // Each track drives one axis, so the vector is read back first to keep the other
                // two, including those written by earlier tracks.
                Vec3 p = transform.LocalPosition();
                SetAxis(p, track.axis, value);
                transform.SetLocalPosition(p);
                break;
            }
            case ChannelKind::Rotation: {
                Vec3 e = transform.LocalEulerAngles();
                SetAxis(e, track.axis, value);
                transform.SetLocalEulerAngles(e);
                break;
            }
            case ChannelKind::Scale: {
                Vec3 s = transform.LocalScale();
                SetAxis(s, track.axis, value);
                transform.SetLocalScale(s);
                break;
            }
            case ChannelKind::Active:
                // Enabling or disabling runs other components' hooks, which may change anything.
                target->SetActive(value >= 0.5f);
                // Leave at once: `layer` and its tracks may have been rebound or freed by the
                // hooks.
                if (Interrupted(this, life, generation)) return false;
                break;
            case ChannelKind::Component: {
                // The object can outlive its component, and `animatable` would then dangle.
                if (!bound.component) break;
                if (!bound.animatable->SetAnimatedChannel(track.channel, value)) {
                    std::uint8_t& warned = layer.warnedStates[static_cast<std::size_t>(layer.state)];
                    if (!warned) {
                        warned = 1;
                        LogWarning("[Animator | Play] {}: state '{}' on '{}': '{}' has no channel '{}'", clip.source,
                                   state.name, GetObject().Name(), track.component, track.channel);
                    }
                }
                if (Interrupted(this, life, generation)) return false;
                break;
            }
        }
    }
    return true;
}

}  // namespace engine
