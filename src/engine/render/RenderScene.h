#pragma once
// The render components of one engine, registered while they are enabled. It lives on a
// persistent object the Renderer makes first; the Renderer reads these lists every frame.
// A component finds it on OnEnable through a small table of the live scenes by engine, so
// enabling costs the same with or without a renderer (splats are enabled mid-level).
#include "engine/core/Component.h"

#include <algorithm>
#include <vector>

namespace engine {

class Camera;
class MeshRenderer;
class DirectionalLight;
class ParticleSystem;
class Renderer;

class RenderScene final : public Component {
public:
    explicit RenderScene(Renderer* owner = nullptr) : owner_(owner) {}
    // The engine's render scene, or nullptr when no Renderer was made for it.
    static RenderScene* Find(const Engine& engine);

    Renderer* Owner() const { return owner_; }
    const std::vector<Camera*>& Cameras() const { return cameras_; }
    const std::vector<MeshRenderer*>& MeshRenderers() const { return meshRenderers_; }
    const std::vector<DirectionalLight*>& Lights() const { return lights_; }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return particleSystems_; }

    void Add(Camera* c) { AddTo(cameras_, c); }
    void Add(MeshRenderer* m) { AddTo(meshRenderers_, m); }
    void Add(DirectionalLight* l) { AddTo(lights_, l); }
    void Add(ParticleSystem* p) { AddTo(particleSystems_, p); }
    void Remove(Camera* c) { RemoveFrom(cameras_, c); }
    void Remove(MeshRenderer* m) { RemoveFrom(meshRenderers_, m); }
    void Remove(DirectionalLight* l) { RemoveFrom(lights_, l); }
    void Remove(ParticleSystem* p) { RemoveFrom(particleSystems_, p); }
    void Reserve(std::size_t meshes);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    friend class Renderer;
    template <class T>
    static void AddTo(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <class T>
    static void RemoveFrom(std::vector<T*>& list, T* item) {
        // Order kept: meshes draw in the order they were enabled.
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }

    Renderer* owner_;
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<DirectionalLight*> lights_;
    std::vector<ParticleSystem*> particleSystems_;
};

// Registers a component with its engine's render scene while it is enabled.
template <class T>
class SceneRegistration {
public:
    void Enable(T* component, const Engine& engine) {
        RenderScene* scene = RenderScene::Find(engine);
        scene_ = scene;
        if (scene != nullptr) scene->Add(component);
    }
    void Disable(T* component) {
        if (RenderScene* scene = scene_.Get()) scene->Remove(component);
        scene_.Reset();
    }
    bool Registered() const { return static_cast<bool>(scene_); }

private:
    Handle<RenderScene> scene_;
};

}  // namespace engine
