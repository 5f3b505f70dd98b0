#pragma once
// A static triangle mesh (track surfaces, walls). Never part of a moving body.
#include "engine/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace engine {

class MeshCollider final : public Collider {
public:
    static void Register(ComponentRegistry& registry);

    // Three indices per triangle, each naming a vertex. Returns false (and keeps the old
    // mesh) when the arrays do not form whole, in-range triangles.
    bool SetMesh(std::vector<Vec3> vertices, std::vector<std::int32_t> indices);
    const std::vector<Vec3>& Vertices() const { return _vertices; }
    const std::vector<std::int32_t>& Indices() const { return _indices; }
    ColliderShape Shape() const override;

    static bool IsValidMesh(const std::vector<Vec3>& vertices, const std::vector<std::int32_t>& indices);

private:
    std::vector<Vec3> _vertices;
    std::vector<std::int32_t> _indices;
};

}  // namespace engine
