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

Vec3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(_localPosition) : _localPosition;
}

Quat Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? Normalized(parent->Rotation() * _localRotation) : _localRotation;
}

Vec3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? Scale(parent->LossyScale(), _localScale) : _localScale;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* parent = Parent();
    _localPosition = parent ? parent->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(Quat world) {
    const Transform* parent = Parent();
    _localRotation = parent ? Normalized(Inverse(parent->Rotation()) * world) : world;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const Vec3 inParent = _localPosition + Rotate(_localRotation, Scale(_localScale, local));
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* parent = Parent();
    const Vec3 inParent = parent ? parent->InverseTransformPoint(world) : world;
    return DivideScale(Rotate(Inverse(_localRotation), inParent - _localPosition), _localScale);
}

}  // namespace engine
