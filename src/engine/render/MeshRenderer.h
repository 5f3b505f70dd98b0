#pragma once
// Draws a mesh with a material at its object's transform. Its object's layer decides which
// cameras see it. Meshes and materials are shared by the renderers that draw them.
#include "engine/core/Component.h"
#include "engine/render/RenderScene.h"

#include <memory>

namespace engine {

class Mesh;
class Material;

class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material)
        : mesh_(std::move(mesh)), material_(std::move(material)) {}

    const Mesh* GetMesh() const { return mesh_.get(); }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }
    Material* GetMaterial() const { return material_.get(); }
    void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

protected:
    void OnEnable() override { registration_.Enable(this, GetEngine()); }
    void OnDisable() override { registration_.Disable(this); }

private:
    std::shared_ptr<const Mesh> mesh_;
    std::shared_ptr<Material> material_;
    SceneRegistration<MeshRenderer> registration_;
};

}  // namespace engine
