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
    Object* parent = owner_->Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

Vec3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? Normalized(parent->Rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? Scale(parent->LossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* parent = Parent();
    localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(Quat world) {
    const Transform* parent = Parent();
    localRotation_ = parent ? Normalized(Inverse(parent->Rotation()) * world) : world;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const Vec3 inParent = localPosition_ + Rotate(localRotation_, Scale(localScale_, local));
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* parent = Parent();
    const Vec3 inParent = parent ? parent->InverseTransformPoint(world) : world;
    return DivideScale(Rotate(Inverse(localRotation_), inParent - localPosition_), localScale_);
}

}  // namespace engine
