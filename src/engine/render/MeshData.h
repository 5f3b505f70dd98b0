#pragma once
// A mesh on the CPU: interleaved vertices and triangle indices. Front faces wind so that
// Cross(b - a, c - a) points along the outward normal (see Renderer: the world is left-handed).
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    std::size_t TriangleCount() const { return indices.size() / 3; }
    // Appends `other` (its indices shifted).
    void Append(const MeshData& other);
};

}  // namespace engine
