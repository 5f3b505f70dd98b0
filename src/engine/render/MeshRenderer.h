#pragma once
// Draws a mesh with a material at its object's transform. Its object's layer decides which
// cameras see it. Meshes and materials are shared by the renderers that draw them.
//
// Templates describe both by name, with no GL needed to instantiate them:
//   { "type": "MeshRenderer", "fields": { "mesh": "box", "size": [1, 0.3, 2], "material": "Curb" } }
// "mesh" is a shape of MeshDescription.h ("box", "sphere", "cylinder", "cone", "plane",
// "roundedTile") read with "size", "radius", "topRadius", "height", "segments" and "bevel";
// "material" names a material of the renderer's library. The renderer looks both up when it
// first draws the component (one uploaded mesh per distinct description) and keeps them.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/MeshDescription.h"
#include "engine/render/RenderScene.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class ComponentRegistry;
class Mesh;
class Material;

class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material)
        : mesh_(std::move(mesh)), material_(std::move(material)) {}
    static void Register(ComponentRegistry& registry);

    const Mesh* GetMesh() const { return mesh_.get(); }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }
    Material* GetMaterial() const { return material_.get(); }
    void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    // The procedural mesh and the library material the renderer resolves on first draw.
    const MeshDescription& Description() const { return description_; }
    void SetDescription(const MeshDescription& description) {
        description_ = description;
        resolved_ = false;
    }
    const std::string& MaterialName() const { return materialName_; }
    void SetMaterialName(std::string name) {
        materialName_ = std::move(name);
        resolved_ = false;
    }
    // Whether the renderer still has to look the description and the name up.
    bool NeedsResolve() const { return !resolved_; }
    void MarkResolved() { resolved_ = true; }

protected:
    void OnCreate() override;
    void OnEnable() override { registration_.Enable(this, GetEngine()); }
    void OnDisable() override { registration_.Disable(this); }

private:
    std::shared_ptr<const Mesh> mesh_;
    std::shared_ptr<Material> material_;
    MeshDescription description_;
    std::string materialName_;
    bool resolved_ = false;
    // Template form of the description, read into it on creation.
    std::string shapeName_;
    Vec3 size_{1, 1, 1};
    float radius_ = 0.5f;
    float topRadius_ = 0;
    float height_ = 1;
    std::int32_t segments_ = 0;
    float bevel_ = 0.1f;
    SceneRegistration<MeshRenderer> registration_;
};

}  // namespace engine
