/*
 * Keeps a fixed, process-wide table from engine to render scene, filled by OnCreate and emptied by
 * OnDestroy, so Find answers with a short scan.
 */
#include "engine/render/RenderScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <array>

namespace engine {
namespace {
// One render scene per engine with a renderer; a process has one or two engines at a time.
struct LiveScene {
    const Engine* engine = nullptr;
    RenderScene* scene = nullptr;
};
std::array<LiveScene, 8> g_liveScenes{};
}  // namespace

RenderScene* RenderScene::Find(const Engine& engine) {
    for (const LiveScene& live : g_liveScenes)
        if (live.engine == &engine) return live.scene;
    return nullptr;
}

void RenderScene::OnCreate() {
    for (LiveScene& live : g_liveScenes)
        if (live.engine == nullptr || live.engine == &GetEngine()) {
            live = {&GetEngine(), this};
            return;
        }
    LogError("[Render | RenderScene] More than {} engines with a renderer; this one's components are not drawn",
             g_liveScenes.size());
}

void RenderScene::OnDestroy() {
    // Matching on the scene, not the engine, keeps a scene that was replaced from clearing the
    // slot of its successor.
    for (LiveScene& live : g_liveScenes)
        if (live.scene == this) live = {};
}

void RenderScene::Reserve(std::size_t meshes) {
    // Capacity only: enabling components up to these counts does not reallocate the lists.
    _meshRenderers.reserve(meshes);
    _cameras.reserve(8);
    _lights.reserve(4);
    _particleSystems.reserve(32);
}

}  // namespace engine
