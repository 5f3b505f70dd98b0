#pragma once
// A mesh on the GPU: vertex array, vertex buffer and 32-bit index buffer.
#include "engine/render/MeshData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class GraphicsContext;
struct GlApi;

class Mesh {
public:
    // nullptr (and a log line) for an empty mesh or an index outside the vertices.
    static std::unique_ptr<Mesh> Create(const GraphicsContext& context, const MeshData& data, std::string name = {});
    // Replaces the geometry in place (the same GL objects): for a cache that recycles a mesh
    // nobody holds any more. false (and a log line) as Create, leaving the mesh as it was.
    bool Refill(const MeshData& data, std::string_view name);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& Name() const { return _name; }
    std::size_t IndexCount() const { return _indexCount; }
    std::size_t TriangleCount() const { return _indexCount / 3; }
    // A sphere around every vertex, in the mesh's own space (for culling against the view).
    Vec3 BoundsCentre() const { return _boundsCentre; }
    float BoundsRadius() const { return _boundsRadius; }
    // The box around every vertex (centred on BoundsCentre), in the mesh's own space.
    Vec3 BoundsSize() const { return _boundsSize; }
    // Every vertex at one height with an upward normal, every triangle facing up and together
    // filling the bounds' rectangle (none overlapping): a floor that, drawn opaque, hides
    // whatever lies below it wherever it covers the view.
    bool IsUpFacingPlane() const { return _upFacingPlane; }
    // Each triangle's three normals are the same (a box, a plane): its shading needs no
    // per-pixel normal, so the renderer may light it per vertex and get the same pixels.
    bool IsFaceted() const { return _faceted; }
    // Binds the vertex array and issues the draw; the caller has set up the program.
    void Draw() const;
    // The same, `instances` times (the shader reads gl_InstanceID).
    void DrawInstanced(int instances) const;

private:
    Mesh(const GlApi& gl, std::string name) : _gl(&gl), _name(std::move(name)) {}
    void Upload(const MeshData& data);

    const GlApi* _gl;
    std::string _name;
    std::uint32_t _vao = 0;
    std::uint32_t _vbo = 0;
    std::uint32_t _ibo = 0;
    std::size_t _indexCount = 0;
    Vec3 _boundsCentre;
    float _boundsRadius = 0;
    bool _upFacingPlane = false;
    bool _faceted = false;
    Vec3 _boundsSize;
};

}  // namespace engine
