/*
 * Redirects a camera into an intermediate texture and registers an effect that carries the image
 * on to the original destination. Attach records the camera, its scene and its target, then
 * Refresh builds the texture; later Refresh calls rebuild it when the size or target changes.
 * Detach undoes the redirection from the recorded destination.
 */
#include "device/CameraImageRoute.h"

#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

bool CameraImageRoute::Attach(engine::Camera& camera, engine::ImageEffect& effect) {
    // Gives a previously attached camera its target back before that record is overwritten.
    Detach();
    engine::RenderScene* scene = engine::RenderScene::Find(camera.GetEngine());
    if (!scene || !scene->Owner()) return false;
    _camera = &camera;
    _scene = scene;
    _effect = &effect;
    _destination = camera.SharedTargetTexture();
    camera.SetPostPass(nullptr, _destination);
    Refresh();
    return true;
}

void CameraImageRoute::Detach() {
    // A camera destroyed meanwhile leaves the handle empty, and only the route's own state is
    // cleared.
    if (engine::Camera* camera = _camera.Get()) {
        camera->SetImageEffect(nullptr);
        camera->SetPostPass(nullptr);
        camera->SetTargetTexture(_destination);
    }
    _camera.Reset();
    _scene.Reset();
    _effect = nullptr;
    _destination.reset();
    _image.reset();
    _sized = {};
}

engine::Renderer* CameraImageRoute::RendererOf() const {
    const engine::RenderScene* scene = _scene.Get();
    return scene ? scene->Owner() : nullptr;
}

void CameraImageRoute::Refresh() {
    engine::Camera* camera = _camera.Get();
    engine::Renderer* renderer = RendererOf();
    if (!camera || !renderer) return;
    if (camera->TargetTexture() != _image.get() && camera->TargetTexture() != _destination.get()) {
        // The camera was given a new target since: the image goes there now.
        _destination = camera->SharedTargetTexture();
        camera->SetPostPass(nullptr, _destination);
        // Forgetting the size forces a rebuild below. Otherwise a new target as large as the old
        // one would return early and the camera would bypass the effect.
        _sized = {};
    }
    const engine::PixelSize size =
        _destination ? _destination->Size() : renderer->WindowDrawSize();
    // A size that failed once is not retried every frame; the camera then draws unchanged.
    if (size.width == _sized.width && size.height == _sized.height) return;
    _sized = size;
    _image = engine::RenderTexture::Create(renderer->Context(), size.width, size.height);
    camera->SetImageEffect(_image ? _effect : nullptr);
    camera->SetTargetTexture(_image ? _image : _destination);
}
