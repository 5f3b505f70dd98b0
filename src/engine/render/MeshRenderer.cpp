#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"

namespace engine {

void MeshRenderer::Register(ComponentRegistry& registry) {
    registry.Register<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::shapeName_)
        .Field("size", &MeshRenderer::size_)
        .Field("radius", &MeshRenderer::radius_)
        .Field("topRadius", &MeshRenderer::topRadius_)
        .Field("height", &MeshRenderer::height_)
        .Field("segments", &MeshRenderer::segments_)
        .Field("bevel", &MeshRenderer::bevel_)
        .Field("material", &MeshRenderer::materialName_);
}

void MeshRenderer::OnCreate() {
    if (shapeName_.empty()) return;  // made in code, or a template that sets only the material
    const std::optional<MeshShape> shape = ParseMeshShape(shapeName_);
    if (!shape) {
        LogError("[Render | MeshRenderer] '{}': unknown mesh '{}' (box, sphere, cylinder, cone, plane, roundedTile)",
                 GetObject().Name(), shapeName_);
        return;
    }
    description_ = {.shape = *shape, .size = size_, .radius = radius_, .topRadius = topRadius_, .height = height_,
                    .segments = segments_, .bevel = bevel_};
}

}  // namespace engine
