/*
 * Joins CPU meshes by copying vertices and shifting the added indices by the old vertex count,
 * read before the insert.
 */
#include "engine/render/MeshData.h"

namespace engine {

void MeshData::Append(const MeshData& other) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    indices.reserve(indices.size() + other.indices.size());
    for (const std::uint32_t i : other.indices) indices.push_back(base + i);
}

}  // namespace engine
