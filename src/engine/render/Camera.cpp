#include "engine/render/Camera.h"

#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

namespace engine {

void Camera::Register(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera")
        .Field("projection", &Camera::projection_)
        .Field("fieldOfView", &Camera::fieldOfView_)
        .Field("orthographicSize", &Camera::orthographicSize_)
        .Field("nearClip", &Camera::nearClip_)
        .Field("farClip", &Camera::farClip_)
        .Field("clearFlags", &Camera::clearFlags_)
        .Field("backgroundColor", &Camera::backgroundColor_)
        .Field("cullingMask", &Camera::cullingMask_)
        .Field("depth", &Camera::depth_)
        .Field("targetTexture", &Camera::targetTextureName_);
}

Mat4 Camera::View() const {
    const Transform& t = GetTransform();
    return ViewMatrix(t.Position(), t.Rotation());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    return projection_ == Projection::Perspective ? Mat4::Perspective(fieldOfView_, aspect, nearClip_, farClip_)
                                                  : Mat4::Orthographic(orthographicSize_, aspect, nearClip_, farClip_);
}

}  // namespace engine
