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
#include "engine/render/Matrix.h"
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
        : _mesh(std::move(mesh)), _material(std::move(material)) {}
    static void Register(ComponentRegistry& registry);

    const Mesh* GetMesh() const { return _mesh.get(); }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { _mesh = std::move(mesh); }
    Material* GetMaterial() const { return _material.get(); }
    void SetMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

    // The procedural mesh and the library material the renderer resolves on first draw.
    const MeshDescription& Description() const { return _description; }
    void SetDescription(const MeshDescription& description) {
        _description = description;
        _resolved = false;
    }
    const std::string& MaterialName() const { return _materialName; }
    void SetMaterialName(std::string name) {
        _materialName = std::move(name);
        _resolved = false;
    }
    // Whether the renderer still has to look the description and the name up.
    bool NeedsResolve() const { return !_resolved; }
    void MarkResolved() { _resolved = true; }
    // WorldMatrix() of the object's Transform, recomputed only when the Transform's version changes.
    const Mat4& LocalToWorld() const;

protected:
    void OnCreate() override;
    void OnEnable() override { _registration.Enable(this, GetEngine()); }
    void OnDisable() override { _registration.Disable(this); }

private:
    std::shared_ptr<const Mesh> _mesh;
    std::shared_ptr<Material> _material;
    MeshDescription _description;
    std::string _materialName;
    bool _resolved = false;
    // Template form of the description, read into it on creation.
    std::string _shapeName;
    Vec3 _size{1, 1, 1};
    float _radius = 0.5f;
    float _topRadius = 0;
    float _height = 1;
    std::int32_t _segments = 0;
    float _bevel = 0.1f;
    SceneRegistration<MeshRenderer> _registration;
    mutable Mat4 _localToWorld;
    mutable std::uint32_t _localToWorldVersion = 0;
    mutable bool _hasLocalToWorld = false;
};

}  // namespace engine
