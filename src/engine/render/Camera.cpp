#include "engine/render/Camera.h"

#include "engine/core/Transform.h"

namespace engine {

Mat4 Camera::View() const {
    const Transform& t = GetTransform();
    return ViewMatrix(t.Position(), t.Rotation());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    return projection_ == Projection::Perspective ? Mat4::Perspective(fieldOfView_, aspect, nearClip_, farClip_)
                                                  : Mat4::Orthographic(orthographicSize_, aspect, nearClip_, farClip_);
}

}  // namespace engine
