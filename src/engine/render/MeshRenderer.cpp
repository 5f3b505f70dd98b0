/*
 * Carries the template's flat fields into a MeshDescription when the component is created, and
 * caches the object's world matrix. No mesh is built here: the description and material name wait
 * until the renderer resolves them.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/render/Renderer.h"

namespace engine {

void MeshRenderer::Register(ComponentRegistry& registry) {
    registry.Register<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::_shapeName)
        .Field("size", &MeshRenderer::_size)
        .Field("radius", &MeshRenderer::_radius)
        .Field("topRadius", &MeshRenderer::_topRadius)
        .Field("height", &MeshRenderer::_height)
        .Field("segments", &MeshRenderer::_segments)
        .Field("bevel", &MeshRenderer::_bevel)
        .Field("material", &MeshRenderer::_materialName);
}

void MeshRenderer::OnCreate() {
    if (_shapeName.empty()) return;  // made in code, or a template that sets only the material
    const std::optional<MeshShape> shape = ParseMeshShape(_shapeName);
    if (!shape) {
        LogError("[Render | MeshRenderer] '{}': unknown mesh '{}' (box, sphere, cylinder, cone, plane, roundedTile)",
                 GetObject().Name(), _shapeName);
        // The description keeps its earlier value, which is shape None unless code has set one.
        return;
    }
    _description = {.shape = *shape, .size = _size, .radius = _radius, .topRadius = _topRadius, .height = _height,
                    .segments = _segments, .bevel = _bevel};
}

const Mat4& MeshRenderer::LocalToWorld() const {
    const std::uint32_t version = GetTransform().Version();
    // The flag covers the first call, when the Transform's version could happen to equal the
    // initial 0 and an uncomputed matrix would be returned. The cache is mutable and unlocked, so
    // concurrent calls on one component would race.
    if (!_hasLocalToWorld || version != _localToWorldVersion) {
        _localToWorld = WorldMatrix(GetTransform());
        _localToWorldVersion = version;
        _hasLocalToWorld = true;
    }
    return _localToWorld;
}

}  // namespace engine
