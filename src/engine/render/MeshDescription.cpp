/*
 * Turns a small shape description into vertices and indices, and decides when two descriptions
 * count as the same mesh. One table maps names to shapes in both directions. Equality and building
 * each switch on the shape and read the fields that shape uses, so a new shape needs a table entry
 * and a case in both switches.
 */
#include "engine/render/MeshDescription.h"

#include "engine/render/MeshBuilders.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {
namespace {
constexpr int kDefaultSegments = 24;

constexpr std::array<std::pair<std::string_view, MeshShape>, 6> kShapes{{
    {"box", MeshShape::Box},
    {"sphere", MeshShape::Sphere},
    {"cylinder", MeshShape::Cylinder},
    {"cone", MeshShape::Cone},
    {"plane", MeshShape::Plane},
    {"roundedTile", MeshShape::RoundedTile},
}};

// Zero and negative counts both mean the default, so spheres written with segments 0, -1 and 24
// compare equal.
int Segments(const MeshDescription& d) { return d.segments > 0 ? d.segments : kDefaultSegments; }
}  // namespace

bool operator==(const MeshDescription& a, const MeshDescription& b) {
    if (a.shape != b.shape) return false;
    switch (a.shape) {
        case MeshShape::None: return true;
        case MeshShape::Box: return a.size == b.size;
        // A plane has no thickness, so size.y may differ without making a second mesh.
        case MeshShape::Plane: return a.size.x == b.size.x && a.size.z == b.size.z;
        case MeshShape::Sphere: return a.radius == b.radius && Segments(a) == Segments(b);
        case MeshShape::Cylinder: return a.radius == b.radius && a.height == b.height && Segments(a) == Segments(b);
        case MeshShape::Cone:
            return a.radius == b.radius && a.topRadius == b.topRadius && a.height == b.height &&
                   Segments(a) == Segments(b);
        case MeshShape::RoundedTile: return a.size == b.size && a.bevel == b.bevel && Segments(a) == Segments(b);
    }
    return false;
}

std::optional<MeshShape> ParseMeshShape(std::string_view name) {
    for (const auto& [text, shape] : kShapes)
        if (text == name) return shape;
    return std::nullopt;
}

// None has no table entry, so it falls through to "none", a name that ParseMeshShape does not
// accept back.
std::string_view MeshShapeName(MeshShape shape) {
    for (const auto& [text, s] : kShapes)
        if (s == shape) return text;
    return "none";
}

void BuildMesh(const MeshDescription& d, MeshData& into) {
    namespace mb = mesh_builders;
    switch (d.shape) {
        case MeshShape::None: into.vertices.clear(), into.indices.clear(); return;
        case MeshShape::Box: return mb::Box(into, d.size);
        case MeshShape::Plane: return mb::Plane(into, d.size.x, d.size.z, 1);
        case MeshShape::Sphere: {
            const int segments = Segments(d);
            // With 24 segments this gives 24 * 2 / 3 = 16 rings. The floor of 2 matters for tiny
            // counts: 1 segment would give 0 rings in integer division.
            return mb::Sphere(into, d.radius, segments, std::max(segments * 2 / 3, 2));
        }
        // A cylinder is a frustum whose two radii are equal.
        case MeshShape::Cylinder: return mb::Cone(into, d.radius, d.radius, d.height, Segments(d));
        case MeshShape::Cone: return mb::Cone(into, d.radius, d.topRadius, d.height, Segments(d));
        case MeshShape::RoundedTile:
            // A few steps round a bevel are plenty: a tile's edge is a few pixels on screen.
            return mb::RoundedTile(into, d.size.x, d.size.z, d.size.y, d.bevel, d.segments > 0 ? d.segments : 3);
    }
    // Reached when shape holds a value outside the enumerators; the caller's buffers then end up
    // empty instead of keeping the previous mesh.
    into.vertices.clear();
    into.indices.clear();
}

MeshData BuildMesh(const MeshDescription& d) {
    MeshData mesh;
    BuildMesh(d, mesh);
    return mesh;
}

}  // namespace engine
