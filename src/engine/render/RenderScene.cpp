#include "engine/render/RenderScene.h"

#include "engine/core/Engine.h"

namespace engine {

RenderScene* RenderScene::Find(const Engine& engine) { return engine.FindComponent<RenderScene>(); }

void RenderScene::Reserve(std::size_t meshes) {
    meshRenderers_.reserve(meshes);
    cameras_.reserve(8);
    lights_.reserve(4);
    particleSystems_.reserve(32);
}

}  // namespace engine
