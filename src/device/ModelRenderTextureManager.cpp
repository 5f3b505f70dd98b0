/*
 * Keeps a growing pool of preview cameras, each with its own texture, and lends them to objects.
 * GetRenderTexture takes the first scene without a target or adds one, then SetUp moves the object
 * to the preview layer and parents it to the camera. CleanAll empties the scenes but keeps their
 * cameras and textures, while Destroy drops the pool as well.
 */
#include "device/ModelRenderTextureManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace {

std::unique_ptr<ModelRenderTextureManager>& TheInstance() {
    static std::unique_ptr<ModelRenderTextureManager> instance;
    return instance;
}

// The camera culls by layer, so descendants must move too; a child left on its old layer would be
// missing from the preview.
void MoveToLayer(engine::Object& object, int layer) {
    object.SetLayer(layer);
    for (engine::Object* child : object.Children()) MoveToLayer(*child, layer);
}

}  // namespace

ModelRenderTextureManager& ModelRenderTextureManager::Instance() {
    auto& instance = TheInstance();
    if (!instance) instance.reset(new ModelRenderTextureManager());
    return *instance;
}

// References from Instance() dangle after this; the next Instance() call starts an empty pool.
void ModelRenderTextureManager::Destroy() {
    auto& instance = TheInstance();
    if (!instance) return;
    for (RenderScene& scene : instance->renderScenes) {
        // The target goes before the camera because SetUp made it the camera object's child.
        if (engine::Object* target = scene.targetObject.Get()) target->GetEngine().Destroy(*target);
        scene.renderTexture.reset();
        if (engine::Object* camera = scene.cameraObject.Get()) camera->GetEngine().Destroy(*camera);
        scene.targetObject.Reset();
    }
    instance.reset();
}

std::shared_ptr<engine::RenderTexture> ModelRenderTextureManager::GetRenderTexture(
    engine::Object& objectToRender, std::optional<CameraConfig> config) {
    RenderScene* free = nullptr;
    for (RenderScene& scene : renderScenes) {
        // The target is held by handle, so an object destroyed elsewhere also frees its scene.
        if (!scene.IsRendering()) {
            free = &scene;
            break;
        }
    }
    // The config reaches only a newly added camera; a reused one keeps the field of view it was
    // made with.
    if (!free) free = &AddScene(objectToRender.GetEngine(), config);
    SetUp(*free, objectToRender);
    return free->renderTexture;
}

void ModelRenderTextureManager::CleanAll() {
    for (RenderScene& scene : renderScenes) {
        if (engine::Object* target = scene.targetObject.Get()) target->GetEngine().Destroy(*target);
        scene.targetObject.Reset();
        if (engine::Object* camera = scene.cameraObject.Get()) camera->SetActive(false);
    }
}

ModelRenderTextureManager::RenderScene& ModelRenderTextureManager::AddScene(engine::Engine& engine,
                                                                            const std::optional<CameraConfig>& config) {
    RenderScene scene;
    // Spaces the cameras by their index: the first three stand at x = 0, -10000 and -20000.
    const engine::Vec3 position = PositionOffsetPerCamera * static_cast<float>(renderScenes.size());
    if (const engine::RenderScene* renderScene = engine::RenderScene::Find(engine); renderScene && renderScene->Owner())
        scene.renderTexture = engine::RenderTexture::Create(renderScene->Owner()->Context(), RenderTextureWidth,
                                                            RenderTextureHeight);

    engine::Object& object = engine.CreateObject(kCameraObjectName);
    // Stays inactive while it is being configured; SetUp switches it on once an object is in
    // place.
    object.SetActive(false);
    object.GetTransform().SetLocalPosition(position);
    auto& camera = object.AddComponent<engine::Camera>();
    camera.SetClearFlags(engine::ClearFlags::SolidColor);
    camera.SetBackgroundColor({0, 0, 0, 0});
    camera.SetTargetTexture(scene.renderTexture);
    camera.SetCullingMask(engine::LayerBit(scene.renderLayerIndex));
    if (config) camera.SetFieldOfView(config->fov);
    engine.DontDestroyOnLoad(object);
    scene.cameraObject = &object;
    renderScenes.push_back(std::move(scene));
    // The reference points into the vector, so the next AddScene may invalidate it.
    return renderScenes.back();
}

void ModelRenderTextureManager::SetUp(RenderScene& scene, engine::Object& objectToRender) {
    scene.targetObject = &objectToRender;
    MoveToLayer(objectToRender, scene.renderLayerIndex);
    engine::Object* camera = scene.cameraObject.Get();
    if (!camera) return;
    // The object keeps its local transform, now measured from the camera, so its local position
    // decides how it is framed.
    objectToRender.SetParent(camera, /*keepWorld=*/false);
    camera->SetActive(true);
}
