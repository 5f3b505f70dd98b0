#pragma once
// Procedural meshes, centred on the origin unless said otherwise.
#include "engine/render/MeshData.h"

namespace engine::mesh_builders {

MeshData Box(Vec3 size = {1, 1, 1});
// A flat rectangle in the xz plane facing +y, `subdivisions` cells per side.
MeshData Plane(float width = 10, float depth = 10, int subdivisions = 1);
// A rectangle in the xy plane facing -z (towards a camera looking along +z).
MeshData Quad(float width = 1, float height = 1);
MeshData Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Axis along y; caps included.
MeshData Cylinder(float radius = 0.5f, float height = 1, int segments = 24);
// A square track tile in the xz plane: a slab of `size` x `thickness` whose top edges are
// rounded with `bevel` (a quarter circle of `bevelSegments` steps). Top face at y = 0.
MeshData RoundedTile(float size = 4, float thickness = 0.3f, float bevel = 0.1f, int bevelSegments = 3);
// The same slab, `width` along x by `depth` along z.
MeshData RoundedTile(float width, float depth, float thickness, float bevel, int bevelSegments);
// A frustum along y (a cone when topRadius is 0), caps included where their radius is not 0.
MeshData Cone(float radius, float topRadius, float height, int segments = 24);


// The same, built into `into` (cleared first; its capacity is kept), so a caller that builds
// many meshes through one scratch allocates only while the scratch grows.
void Box(MeshData& into, Vec3 size);
void Plane(MeshData& into, float width, float depth, int subdivisions);
void Quad(MeshData& into, float width, float height);
void Sphere(MeshData& into, float radius, int segments, int rings);
void RoundedTile(MeshData& into, float width, float depth, float thickness, float bevel, int bevelSegments);
void Cone(MeshData& into, float radius, float topRadius, float height, int segments);

}  // namespace engine::mesh_builders
