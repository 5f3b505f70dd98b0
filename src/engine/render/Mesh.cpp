/*
 * Puts a MeshData on the GPU and works out, at each upload, the bounds and flags that describe its
 * shape. Create and Refill both check the data and then share Upload, which counts on that check:
 * it reads the first vertex and follows the indices without testing them. The vertex layout is set
 * once in Create, since Upload replaces only the contents of the same buffers. The GlApi is held
 * by pointer and used up to the destructor, so it must outlive the mesh.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/gl/GlApi.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {
bool Drawable(const MeshData& data, std::string_view name) {
    if (data.vertices.empty() || data.indices.empty() || data.indices.size() % 3 != 0) {
        LogError("[Render | Mesh] '{}' has no triangles ({} vertices, {} indices)", name, data.vertices.size(),
                 data.indices.size());
        return false;
    }
    for (const std::uint32_t i : data.indices)
        if (i >= data.vertices.size()) {
            LogError("[Render | Mesh] '{}' indexes vertex {} of {}", name, i, data.vertices.size());
            return false;
        }
    return true;
}
}  // namespace

std::unique_ptr<Mesh> Mesh::Create(const GraphicsContext& context, const MeshData& data, std::string name) {
    if (!Drawable(data, name)) return nullptr;
    const GlApi& gl = context.Gl();
    std::unique_ptr<Mesh> mesh(new Mesh(gl, std::move(name)));
    gl.GenVertexArrays(1, &mesh->_vao);
    gl.GenBuffers(1, &mesh->_vbo);
    gl.GenBuffers(1, &mesh->_ibo);
    gl.BindVertexArray(mesh->_vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, mesh->_vbo);
    // The index buffer binding is part of the vertex array's state, so it is made while the array
    // is bound.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->_ibo);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    gl.EnableVertexAttribArray(0);
    // Each pointer call records the buffer bound to GL_ARRAY_BUFFER, so _vbo has to be bound by
    // now.
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    gl.BindVertexArray(0);
    mesh->Upload(data);
    return mesh;
}

bool Mesh::Refill(const MeshData& data, std::string_view name) {
    if (!Drawable(data, name)) return false;
    _name.assign(name);
    Upload(data);
    return true;
}

void Mesh::Upload(const MeshData& data) {
    const GlApi& gl = *_gl;
    // Bound first so that the index buffer bind below lands in this mesh's vertex array and not in
    // whichever one was current.
    gl.BindVertexArray(_vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, _vbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                  GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                  data.indices.data(), GL_STATIC_DRAW);
    gl.BindVertexArray(0);
    _indexCount = data.indices.size();
    Vec3 low = data.vertices.front().position, high = low;
    for (const Vertex& v : data.vertices) {
        low = {std::min(low.x, v.position.x), std::min(low.y, v.position.y), std::min(low.z, v.position.z)};
        high = {std::max(high.x, v.position.x), std::max(high.y, v.position.y), std::max(high.z, v.position.z)};
    }
    _boundsCentre = (low + high) * 0.5f;
    _boundsSize = high - low;
    _boundsRadius = 0;
    // Measured to the farthest vertex, not to the box's corner: a sphere of radius 0.5 gets about
    // 0.5, where half the box's diagonal would be 0.87.
    for (const Vertex& v : data.vertices) _boundsRadius = std::max(_boundsRadius, Length(v.position - _boundsCentre));
    // The comparisons are exact: a height or normal that is off by rounding just loses the flag.
    _upFacingPlane = _boundsSize.y == 0 && std::all_of(data.vertices.begin(), data.vertices.end(), [](const Vertex& v) {
        return v.normal.x == 0 && v.normal.y > 0 && v.normal.z == 0;
    });
    // Set anew on each upload, as a refill may bring smooth geometry.
    _faceted = true;
    for (std::size_t i = 0; _faceted && i < data.indices.size(); i += 3) {
        const Vec3 n = data.vertices[data.indices[i]].normal;
        for (std::size_t k = 1; k < 3; ++k) {
            const Vec3 m = data.vertices[data.indices[i + k]].normal;
            if (m.x != n.x || m.y != n.y || m.z != n.z) _faceted = false;
        }
    }
    // Front-facing is Cross(b - a, c - a) along the normal (as the mesh builders wind them);
    // triangles that add up to the whole box's area leave no hole in it.
    double area = 0;
    for (std::size_t i = 0; _upFacingPlane && i < data.indices.size(); i += 3) {
        const Vec3 a = data.vertices[data.indices[i]].position;
        const Vec3 b = data.vertices[data.indices[i + 1]].position;
        const Vec3 c = data.vertices[data.indices[i + 2]].position;
        // The y of the cross product is twice the triangle's signed area seen from above, negative
        // when it faces down.
        const float twice = Cross(b - a, c - a).y;
        if (twice < 0) _upFacingPlane = false;
        area += 0.5 * twice;
    }
    const double box = static_cast<double>(_boundsSize.x) * static_cast<double>(_boundsSize.z);
    // A 10 x 10 plane must add up to 100 within 0.01; one of its two triangles alone gives 50.
    // Without the box test, a plane collapsed to a line would pass with 0 against 0.
    if (_upFacingPlane && (box <= 0 || std::abs(area - box) > 1e-4 * box)) _upFacingPlane = false;
}

Mesh::~Mesh() {
    _gl->DeleteBuffers(1, &_ibo);
    _gl->DeleteBuffers(1, &_vbo);
    _gl->DeleteVertexArrays(1, &_vao);
}

void Mesh::Draw() const {
    // The vertex array brings its index buffer along, so the null pointer means offset 0 into it.
    // The array stays bound afterwards.
    _gl->BindVertexArray(_vao);
    _gl->DrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indexCount), GL_UNSIGNED_INT, nullptr);
}

void Mesh::DrawInstanced(int instances) const {
    _gl->BindVertexArray(_vao);
    _gl->DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(_indexCount), GL_UNSIGNED_INT, nullptr, instances);
}

}  // namespace engine
