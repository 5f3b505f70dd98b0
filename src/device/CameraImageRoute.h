#pragma once
// Sends a camera's image through a screen effect: while attached, the camera draws into a
// texture of its destination's size (its own target texture, or the window) and the effect
// copies that image on to the destination. The camera must carry no post pass of its own.
#include "engine/core/Handle.h"
#include "engine/render/Window.h"

#include <memory>

namespace engine {
class Camera;
class Engine;
class ImageEffect;
class Renderer;
class RenderScene;
class RenderTexture;
}  // namespace engine

class CameraImageRoute {
public:
    CameraImageRoute() = default;
    CameraImageRoute(const CameraImageRoute&) = delete;
    CameraImageRoute& operator=(const CameraImageRoute&) = delete;
    ~CameraImageRoute() { Detach(); }

    // False when the engine has no renderer; the camera then draws as before.
    bool Attach(engine::Camera& camera, engine::ImageEffect& effect);
    // Gives the camera back its own target; safe when not attached.
    void Detach();
    // Follows a resized window or destination; allocates only when the size changed.
    void Refresh();
    bool IsAttached() const { return static_cast<bool>(_camera); }

private:
    engine::Renderer* RendererOf() const;

    engine::Handle<engine::Camera> _camera;
    engine::Handle<engine::RenderScene> _scene;
    engine::ImageEffect* _effect = nullptr;
    std::shared_ptr<engine::RenderTexture> _destination;  // nullptr: the window
    std::shared_ptr<engine::RenderTexture> _image;
    engine::PixelSize _sized;  // the size _image was made for
};
