#pragma once
// A mesh on the GPU: vertex array, vertex buffer and 32-bit index buffer.
#include "engine/render/MeshData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class GraphicsContext;
struct GlApi;

class Mesh {
public:
    // nullptr (and a log line) for an empty mesh or an index outside the vertices.
    static std::unique_ptr<Mesh> Create(const GraphicsContext& context, const MeshData& data, std::string name = {});
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& Name() const { return name_; }
    std::size_t IndexCount() const { return indexCount_; }
    std::size_t TriangleCount() const { return indexCount_ / 3; }
    // A sphere around every vertex, in the mesh's own space (for culling against the view).
    Vec3 BoundsCentre() const { return boundsCentre_; }
    float BoundsRadius() const { return boundsRadius_; }
    // The box around every vertex (centred on BoundsCentre), in the mesh's own space.
    Vec3 BoundsSize() const { return boundsSize_; }
    // Binds the vertex array and issues the draw; the caller has set up the program.
    void Draw() const;

private:
    Mesh(const GlApi& gl, std::string name) : gl_(&gl), name_(std::move(name)) {}

    const GlApi* gl_;
    std::string name_;
    std::uint32_t vao_ = 0;
    std::uint32_t vbo_ = 0;
    std::uint32_t ibo_ = 0;
    std::size_t indexCount_ = 0;
    Vec3 boundsCentre_;
    float boundsRadius_ = 0;
    Vec3 boundsSize_;
};

}  // namespace engine
