/*
 * Copies a transform and its parents into a list, leaf first and root last, and maps points and
 * rotations through that list. Going to the world walks the list forwards, coming back walks it in
 * reverse, so each step undoes its counterpart. The list is a snapshot: moving the transform
 * afterwards changes nothing until the next Read.
 */
#include "gameplay/level/FrameChain.h"

#include "engine/core/Transform.h"

namespace {
// As Transform's: zero scale has no inverse, a zero axis maps back to zero.
engine::Vec3 DivideScale(engine::Vec3 v, engine::Vec3 scale) {
    auto safe = [](float a, float s) { return s != 0.0f ? a / s : 0.0f; };
    return {safe(v.x, scale.x), safe(v.y, scale.y), safe(v.z, scale.z)};
}
}  // namespace

engine::Vec3 ToParent(const LocalFrame& frame, engine::Vec3 local) {
    return frame.position + engine::Rotate(frame.rotation, engine::Scale(frame.scale, local));
}

FrameChain FrameChain::Of(const engine::Transform& transform) {
    FrameChain chain;
    chain.Read(transform);
    return chain;
}

void FrameChain::Read(const engine::Transform& transform) {
    frames.clear();
    for (const engine::Transform* t = &transform; t; t = t->Parent())
        frames.push_back({t->LocalPosition(), t->LocalRotation(), t->LocalScale()});
}

// With one unrotated frame at x = 1 and scale 2, local x = 3 becomes 3 * 2 + 1 = 7; the inverse
// takes 7 back to (7 - 1) / 2 = 3.
engine::Vec3 FrameChain::TransformPoint(engine::Vec3 local) const {
    for (const LocalFrame& frame : frames) local = ToParent(frame, local);
    return local;
}

engine::Vec3 FrameChain::InverseTransformPoint(engine::Vec3 world) const {
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        world = DivideScale(engine::Rotate(engine::Inverse(it->rotation), world - it->position), it->scale);
    return world;
}

engine::Quat FrameChain::Rotation() const {
    // An empty chain stands for the world, and the root read below needs at least one frame.
    if (frames.empty()) return engine::Quat::Identity();
    auto it = frames.rbegin();
    engine::Quat rotation = it->rotation;  // the root's is taken as it is, unnormalised
    for (++it; it != frames.rend(); ++it) rotation = engine::Normalized(rotation * it->rotation);
    return rotation;
}
