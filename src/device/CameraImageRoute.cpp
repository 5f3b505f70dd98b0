#include "device/CameraImageRoute.h"

#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

bool CameraImageRoute::Attach(engine::Camera& camera, engine::ImageEffect& effect) {
    Detach();
    engine::RenderScene* scene = engine::RenderScene::Find(camera.GetEngine());
    if (!scene || !scene->Owner()) return false;
    camera_ = &camera;
    scene_ = scene;
    effect_ = &effect;
    destination_ = camera.SharedTargetTexture();
    camera.SetPostPass(nullptr, destination_);
    Refresh();
    return true;
}

void CameraImageRoute::Detach() {
    if (engine::Camera* camera = camera_.Get()) {
        camera->SetImageEffect(nullptr);
        camera->SetPostPass(nullptr);
        camera->SetTargetTexture(destination_);
    }
    camera_.Reset();
    scene_.Reset();
    effect_ = nullptr;
    destination_.reset();
    image_.reset();
    sized_ = {};
}

engine::Renderer* CameraImageRoute::RendererOf() const {
    const engine::RenderScene* scene = scene_.Get();
    return scene ? scene->Owner() : nullptr;
}

void CameraImageRoute::Refresh() {
    engine::Camera* camera = camera_.Get();
    engine::Renderer* renderer = RendererOf();
    if (!camera || !renderer) return;
    if (camera->TargetTexture() != image_.get() && camera->TargetTexture() != destination_.get()) {
        // The camera was given a new target since: the image goes there now.
        destination_ = camera->SharedTargetTexture();
        camera->SetPostPass(nullptr, destination_);
        sized_ = {};
    }
    const engine::PixelSize size =
        destination_ ? destination_->Size() : renderer->Context().GetWindow().DrawableSize();
    // A size that failed once is not retried every frame; the camera then draws unchanged.
    if (size.width == sized_.width && size.height == sized_.height) return;
    sized_ = size;
    image_ = engine::RenderTexture::Create(renderer->Context(), size.width, size.height);
    camera->SetImageEffect(image_ ? effect_ : nullptr);
    camera->SetTargetTexture(image_ ? image_ : destination_);
}
