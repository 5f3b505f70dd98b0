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
    explicit RenderScene(Renderer* owner = nullptr) : _owner(owner) {}
    // The engine's render scene, or nullptr when no Renderer was made for it.
    static RenderScene* Find(const Engine& engine);

    Renderer* Owner() const { return _owner; }
    const std::vector<Camera*>& Cameras() const { return _cameras; }
    const std::vector<MeshRenderer*>& MeshRenderers() const { return _meshRenderers; }
    const std::vector<DirectionalLight*>& Lights() const { return _lights; }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return _particleSystems; }

    void Add(Camera* c) { AddTo(_cameras, c); }
    void Add(MeshRenderer* m) { AddTo(_meshRenderers, m); }
    void Add(DirectionalLight* l) { AddTo(_lights, l); }
    void Add(ParticleSystem* p) { AddTo(_particleSystems, p); }
    void Remove(Camera* c) { RemoveFrom(_cameras, c); }
    void Remove(MeshRenderer* m) { RemoveFrom(_meshRenderers, m); }
    void Remove(DirectionalLight* l) { RemoveFrom(_lights, l); }
    void Remove(ParticleSystem* p) { RemoveFrom(_particleSystems, p); }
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

    Renderer* _owner;
    std::vector<Camera*> _cameras;
    std::vector<MeshRenderer*> _meshRenderers;
    std::vector<DirectionalLight*> _lights;
    std::vector<ParticleSystem*> _particleSystems;
};

// Registers a component with its engine's render scene while it is enabled.
template <class T>
class SceneRegistration {
public:
    void Enable(T* component, const Engine& engine) {
        RenderScene* scene = RenderScene::Find(engine);
        _scene = scene;
        if (scene != nullptr) scene->Add(component);
    }
    void Disable(T* component) {
        if (RenderScene* scene = _scene.Get()) scene->Remove(component);
        _scene.Reset();
    }
    bool Registered() const { return static_cast<bool>(_scene); }

private:
    Handle<RenderScene> _scene;
};

}  // namespace engine
