/*
 * Converts between local and world space through the chain of parents and fills the cached world
 * pose. The world setters change only local values and mark the subtree stale; Refresh later
 * rebuilds the cache, reading the parent's pose, which refreshes itself first if needed.
 */
#include "engine/core/Transform.h"

#include "engine/core/Object.h"

namespace engine {
namespace {
// Zero scale has no inverse; a zero axis maps back to zero.
Vec3 DivideScale(Vec3 v, Vec3 scale) {
    auto safe = [](float a, float s) { return s != 0.0f ? a / s : 0.0f; };
    return {safe(v.x, scale.x), safe(v.y, scale.y), safe(v.z, scale.z)};
}
}  // namespace

Transform* Transform::Parent() const {
    Object* parent = _owner->Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::Refresh() const {
    const Transform* parent = Parent();
    if (parent) {
        _position = parent->TransformPoint(_localPosition);
        _rotation = Normalized(parent->Rotation() * _localRotation);
        _scale = Scale(parent->LossyScale(), _localScale);
    } else {
        _position = _localPosition;
        _rotation = _localRotation;
        _scale = _localScale;
    }
    _stale = false;
}

void Transform::MarkStale() {
    if (_stale) return;
    _stale = true;
    // Several changes between two reads count once, because a stale transform returns above.
    ++_version;
    for (Object* child : _owner->Children()) child->GetTransform().MarkStale();
}

void Transform::SetPosition(Vec3 world) {
    const Transform* parent = Parent();
    _localPosition = parent ? parent->InverseTransformPoint(world) : world;
    MarkStale();
}

void Transform::SetRotation(Quat world) {
    const Transform* parent = Parent();
    _localRotation = parent ? Normalized(Inverse(parent->Rotation()) * world) : world;
    MarkStale();
}

// Walks the chain point by point: composing the parents' frames first would round differently.
Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 point = local;
    // Scales, rotates, then shifts at each level: with scale 2, no rotation and position (1, 0,
    // 0), the point (3, 0, 0) becomes (7, 0, 0).
    for (const Transform* t = this; t; t = t->Parent())
        point = t->_localPosition + Rotate(t->_localRotation, Scale(t->_localScale, point));
    return point;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* parent = Parent();
    // The outermost parent is undone first, then this level in reverse order: (7, 0, 0) becomes
    // (6, 0, 0), then (3, 0, 0).
    const Vec3 inParent = parent ? parent->InverseTransformPoint(world) : world;
    return DivideScale(Rotate(Inverse(_localRotation), inParent - _localPosition), _localScale);
}

}  // namespace engine
