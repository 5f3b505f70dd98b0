/*
 * Connects a camera's settings to template names and works out its matrices on request: the view
 * from the object's transform, the projection from the lens settings and the caller's aspect.
 * Neither result is cached, so a changed setting shows in the next call.
 */
#include "engine/render/Camera.h"

#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

namespace engine {

void Camera::Register(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera")
        .Field("projection", &Camera::_projection)
        .Field("fieldOfView", &Camera::_fieldOfView)
        .Field("orthographicSize", &Camera::_orthographicSize)
        .Field("nearClip", &Camera::_nearClip)
        .Field("farClip", &Camera::_farClip)
        .Field("clearFlags", &Camera::_clearFlags)
        .Field("backgroundColor", &Camera::_backgroundColor)
        .Field("cullingMask", &Camera::_cullingMask)
        .Field("depth", &Camera::_depth)
        .Field("targetTexture", &Camera::_targetTextureName);
}

Mat4 Camera::View() const {
    const Transform& t = GetTransform();
    return ViewMatrix(t.Position(), t.Rotation());
}

// Field of view counts only in perspective, orthographic size only otherwise; the clip planes
// serve both.
Mat4 Camera::ProjectionMatrix(float aspect) const {
    return _projection == Projection::Perspective ? Mat4::Perspective(_fieldOfView, aspect, _nearClip, _farClip)
                                                  : Mat4::Orthographic(_orthographicSize, aspect, _nearClip, _farClip);
}

}  // namespace engine
