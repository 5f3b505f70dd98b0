#pragma once
// A procedural mesh named by its shape and a few sizes, as templates write it
// ("mesh": "box", "size": [..]). Building it needs no GL; the renderer keeps one uploaded
// mesh per distinct description and hands it to every MeshRenderer that names it.
#include "engine/core/Math.h"
#include "engine/render/MeshData.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class MeshShape : std::uint8_t {
    None,         // no procedural mesh: the renderer's mesh was set in code, or there is none
    Box,          // size x, y, z
    Sphere,       // radius; segments (24), rings (segments * 2 / 3)
    Cylinder,     // radius, height, axis along y; segments (24)
    Cone,         // a frustum: radius at the bottom, topRadius at the top, height; segments (24)
    Plane,        // size x by size z in the xz plane, facing +y
    RoundedTile,  // size x by size z, thickness size y, top face at y = 0, rounded by bevel
};

struct MeshDescription {
    MeshShape shape = MeshShape::None;
    Vec3 size{1, 1, 1};
    float radius = 0.5f;
    float topRadius = 0;
    float height = 1;
    std::int32_t segments = 0;  // 0: the shape's default
    float bevel = 0.1f;

    // Only the values the shape reads take part, so two boxes of one size are one mesh.
    friend bool operator==(const MeshDescription& a, const MeshDescription& b);
};

// "box", "sphere", "cylinder", "cone", "plane", "roundedTile"; nullopt for anything else.
std::optional<MeshShape> ParseMeshShape(std::string_view name);
std::string_view MeshShapeName(MeshShape shape);
// Empty for MeshShape::None.
MeshData BuildMesh(const MeshDescription& description);
// The same into `into` (cleared first, capacity kept).
void BuildMesh(const MeshDescription& description, MeshData& into);

}  // namespace engine
