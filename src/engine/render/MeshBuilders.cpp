/*
 * Generates vertices, normals, uvs and triangle indices for simple solids. The builders that take
 * a MeshData clear and fill it; the ones that return a mesh end up running those on a fresh one.
 * Rectangles come from AddFace, while other parts are rows or fans of vertices joined by
 * AddOriented; both settle the winding from an outward direction, so callers need not work out the
 * corner order. Surfaces that meet at a hard edge have separate vertices there, each with its own
 * normal. Parts added to a mesh that already has vertices offset their indices by the count so
 * far.
 */
#include "engine/render/MeshBuilders.h"

#include <algorithm>
#include <utility>
#include <numbers>

namespace engine::mesh_builders {
namespace {
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// A grid on the face with outward `normal`, spanned by `u` and `v`, centred on `centre`.
void AddFace(MeshData& mesh, Vec3 centre, Vec3 u, Vec3 v, Vec3 normal, int cells) {
    if (Dot(Cross(u, v), normal) < 0) std::swap(u, v);  // u x v == normal makes the winding front-facing
    // Taken before the pushes, so the indices point at this face's own vertices in a mesh that
    // already holds others.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const int n = std::max(cells, 1);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(n);
            const float t = static_cast<float>(j) / static_cast<float>(n);
            // s and t run from 0 to 1 along u and v, so after a swap the uv axes trade places too.
            // n cells per side need (n + 1) * (n + 1) vertices.
            mesh.vertices.push_back({centre + u * (s - 0.5f) + v * (t - 0.5f), normal, {s, t}});
        }
    const auto row = static_cast<std::uint32_t>(n + 1);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // a is the cell's low corner, a + 1 the next along u and a + row the next along v. A
            // single cell gives 0, 1, 3 and 0, 3, 2.
            const std::uint32_t a = base + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
        }
}

// Triangle (a, b, c) with its winding made front-facing for `outward`.
void AddOriented(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 outward) {
    const Vec3 pa = mesh.vertices[a].position, pb = mesh.vertices[b].position, pc = mesh.vertices[c].position;
    // A triangle without area gives 0 and keeps the order it came in.
    if (Dot(Cross(pb - pa, pc - pa), outward) >= 0)
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    else
        mesh.indices.insert(mesh.indices.end(), {a, c, b});
}
}  // namespace

// Each face has four vertices of its own, 24 in all, because a corner where three faces meet needs
// three normals.
void Box(MeshData& mesh, Vec3 size) {
    mesh.vertices.clear();
    mesh.indices.clear();
    const Vec3 h = size * 0.5f;
    AddFace(mesh, {h.x, 0, 0}, {0, size.y, 0}, {0, 0, size.z}, {1, 0, 0}, 1);
    AddFace(mesh, {-h.x, 0, 0}, {0, 0, size.z}, {0, size.y, 0}, {-1, 0, 0}, 1);
    AddFace(mesh, {0, h.y, 0}, {0, 0, size.z}, {size.x, 0, 0}, {0, 1, 0}, 1);
    AddFace(mesh, {0, -h.y, 0}, {size.x, 0, 0}, {0, 0, size.z}, {0, -1, 0}, 1);
    AddFace(mesh, {0, 0, h.z}, {size.x, 0, 0}, {0, size.y, 0}, {0, 0, 1}, 1);
    AddFace(mesh, {0, 0, -h.z}, {0, size.y, 0}, {size.x, 0, 0}, {0, 0, -1}, 1);
}

void Plane(MeshData& mesh, float width, float depth, int subdivisions) {
    mesh.vertices.clear();
    mesh.indices.clear();
    AddFace(mesh, {}, {0, 0, depth}, {width, 0, 0}, {0, 1, 0}, subdivisions);
    // uv follows world x and z, as the paint canvas does.
    for (Vertex& v : mesh.vertices) v.uv = {v.position.x / width + 0.5f, v.position.z / depth + 0.5f};
}

void Quad(MeshData& mesh, float width, float height) {
    mesh.vertices.clear();
    mesh.indices.clear();
    AddFace(mesh, {}, {0, height, 0}, {width, 0, 0}, {0, 0, -1}, 1);
    // AddFace ran s along the height; this makes u follow x and v follow y, from 0 at the low edge
    // to 1 at the high one.
    for (Vertex& v : mesh.vertices) v.uv = {v.position.x / width + 0.5f, v.position.y / height + 0.5f};
}

void Sphere(MeshData& mesh, float radius, int segments, int rings) {
    mesh.vertices.clear();
    mesh.indices.clear();
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    for (int r = 0; r <= rings; ++r) {
        const float phi = std::numbers::pi_v<float> * static_cast<float>(r) / static_cast<float>(rings);
        // The last column repeats the first one's positions with u = 1 instead of 0. Sharing them
        // would squeeze the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            const float theta = kTau * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            mesh.vertices.push_back({n * radius, n,
                                     {static_cast<float>(s) / static_cast<float>(segments),
                                      1.0f - static_cast<float>(r) / static_cast<float>(rings)}});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            const Vec3 outward = mesh.vertices[a].normal + mesh.vertices[d].normal;
            // At the top pole a and b coincide, at the bottom one c and d, so each pole's row
            // drops one triangle per segment: 24 segments and 16 rings give 768 - 48 = 720.
            if (r != 0) AddOriented(mesh, a, b, d, outward);  // the poles' rows are degenerate
            if (r + 1 != static_cast<std::uint32_t>(rings)) AddOriented(mesh, a, d, c, outward);
        }
}

// Equal radii make the slope 0, so the side's normals are horizontal.
MeshData Cylinder(float radius, float height, int segments) { return Cone(radius, radius, height, segments); }

MeshData RoundedTile(float size, float thickness, float bevel, int bevelSegments) {
    return RoundedTile(size, size, thickness, bevel, bevelSegments);
}

void RoundedTile(MeshData& mesh, float width, float depth, float thickness, float bevel, int bevelSegments) {
    mesh.vertices.clear();
    mesh.indices.clear();
    // Keeps the inset and the side height from going negative. A 4 x 4 tile with thickness 0.3 and
    // bevel 0.1 has inset half-extents of 1.9 and a side 0.2 high. The sizes must not be negative,
    // since std::clamp needs an upper bound no lower than 0.
    bevel = std::clamp(bevel, 0.0f, std::min({width * 0.5f, depth * 0.5f, thickness}));
    bevelSegments = std::max(bevelSegments, 1);
    const Vec3 half{width * 0.5f, 0, depth * 0.5f};
    const Vec3 inner{half.x - bevel, 0, half.z - bevel};
    auto uvOf = [width, depth](Vec3 p) { return Vec2{p.x / width + 0.5f, p.z / depth + 0.5f}; };
    // The top: a flat rectangle inset by the bevel.
    AddFace(mesh, {0, 0, 0}, {0, 0, inner.z * 2}, {inner.x * 2, 0, 0}, {0, 1, 0}, 1);
    // Along each edge, a strip of quarter-circle rings from the top down to the side.
    const Vec3 outwards[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
    auto innerAlong = [&inner](Vec3 out) { return out.x != 0 ? inner.x : inner.z; };  // inset half-extent along `out`
    for (const Vec3 out : outwards) {
        // This is out turned a quarter round y: for +x it is +z, so that strip runs along z and
        // its half-length is inner.z.
        const Vec3 along{-out.z, 0, out.x};
        const float reach = innerAlong(out);       // from the centre to the edge's rounding
        const float length = innerAlong(along);    // half the edge's straight length
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (int k = 0; k <= bevelSegments; ++k) {
            // Goes from 0, where the normal points up and meets the top, to 90 degrees, where it
            // equals out and meets the side.
            const float a = 0.5f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(bevelSegments);
            const Vec3 n = Vec3{0, std::cos(a), 0} + out * std::sin(a);
            // One bevel below the top and one inside the edge, so the first ring lies at y = 0 and
            // the last at the tile's full half-extent.
            const Vec3 centre = out * reach + Vec3{0, -bevel, 0};
            for (const float end : {-1.0f, 1.0f}) {
                // Ends stop at the corner, where the neighbouring strip's rounding takes over.
                const Vec3 p = centre + n * bevel + along * (end * length);
                mesh.vertices.push_back({p, n, uvOf(p)});
            }
        }
        for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(bevelSegments); ++k) {
            // Two vertices per ring: a and b are the ends of ring k, c and d those of the next.
            const std::uint32_t a = base + k * 2, b = a + 1, c = a + 2, d = a + 3;
            const Vec3 outward = mesh.vertices[a].normal + mesh.vertices[c].normal;
            AddOriented(mesh, a, b, d, outward);
            AddOriented(mesh, a, d, c, outward);
        }
        // The straight side below the rounding, down to the bottom.
        const float sideHeight = thickness - bevel;
        // A bevel as large as the thickness leaves no side to draw.
        if (sideHeight > 0)
            AddFace(mesh, out * (reach + bevel) + Vec3{0, -bevel - sideHeight * 0.5f, 0}, Vec3{0, sideHeight, 0},
                    along * (length * 2), out, 1);
    }
    // Corners: a fan of the rounding swept round the vertical corner axis.
    for (int q = 0; q < 4; ++q) {
        // Neighbours in outwards are a quarter turn apart, so each pair, the last with the first
        // included, picks one corner.
        const Vec3 a = outwards[q], b = outwards[(q + 1) % 4];
        // The same height and inset as the strips' arcs, so the corner's two border columns fall
        // on the ends of the adjoining strips, with equal normals up to rounding, and no gap
        // opens.
        const Vec3 corner = a * innerAlong(a) + b * innerAlong(b) + Vec3{0, -bevel, 0};
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (int k = 0; k <= bevelSegments; ++k) {
            const float tilt = 0.5f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(bevelSegments);
            for (int s = 0; s <= bevelSegments; ++s) {
                const float turn = 0.5f * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(bevelSegments);
                // tilt leads down from the top and turn leads round from a to b.
                const Vec3 horizontal = a * std::cos(turn) + b * std::sin(turn);
                const Vec3 n = Vec3{0, std::cos(tilt), 0} + horizontal * std::sin(tilt);
                const Vec3 p = corner + n * bevel;
                mesh.vertices.push_back({p, n, uvOf(p)});
            }
        }
        const auto row = static_cast<std::uint32_t>(bevelSegments + 1);
        for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(bevelSegments); ++k)
            for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(bevelSegments); ++s) {
                const std::uint32_t i0 = base + k * row + s, i1 = i0 + 1, i2 = i0 + row, i3 = i2 + 1;
                const Vec3 outward = mesh.vertices[i0].normal + mesh.vertices[i3].normal;
                // With 3 bevel segments a corner therefore has 2 * 9 - 3 = 15 triangles.
                if (k != 0) AddOriented(mesh, i0, i1, i3, outward);  // the top row is one point
                AddOriented(mesh, i0, i3, i2, outward);
            }
        // The corner's straight vertical part below the rounding.
        const float sideHeight = thickness - bevel;
        if (sideHeight > 0) {
            const auto sideBase = static_cast<std::uint32_t>(mesh.vertices.size());
            for (int s = 0; s <= bevelSegments; ++s) {
                const float turn = 0.5f * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(bevelSegments);
                const Vec3 n = a * std::cos(turn) + b * std::sin(turn);
                const Vec3 top = corner + n * bevel;
                // The position repeats the rounding's last row, but these vertices carry their own
                // uv, with v going from 0 at the top to 1 at the bottom.
                mesh.vertices.push_back({top, n, {0, 0}});
                mesh.vertices.push_back({top - Vec3{0, sideHeight, 0}, n, {0, 1}});
            }
            for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(bevelSegments); ++s) {
                // i0 and i1 are the top and bottom at this turn, i2 and i3 those at the next.
                const std::uint32_t i0 = sideBase + s * 2, i1 = i0 + 1, i2 = i0 + 2, i3 = i0 + 3;
                const Vec3 outward = mesh.vertices[i0].normal + mesh.vertices[i2].normal;
                AddOriented(mesh, i0, i2, i3, outward);
                AddOriented(mesh, i0, i3, i1, outward);
            }
        }
    }
    // The underside.
    AddFace(mesh, {0, -thickness, 0}, {width, 0, 0}, {0, 0, depth}, {0, -1, 0}, 1);
}

void Cone(MeshData& mesh, float radius, float topRadius, float height, int segments) {
    mesh.vertices.clear();
    mesh.indices.clear();
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    // The side's normal leans by the slope, so a cone shades like one.
    const float slope = (radius - topRadius) / std::max(height, 1e-6f);
    for (int s = 0; s <= segments; ++s) {
        const float theta = kTau * static_cast<float>(s) / static_cast<float>(segments);
        const Vec3 ring{std::cos(theta), 0, std::sin(theta)};
        // Radius 1, top radius 0 and height 1 give slope 1, a normal tilted 45 degrees upwards. A
        // frustum wider at the top leans its normals down instead.
        const Vec3 n = Normalized(ring + Vec3{0, slope, 0});
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        mesh.vertices.push_back({ring * radius + Vec3{0, -h, 0}, n, {u, 0}});
        // With topRadius 0 these vertices all lie on the apex but keep separate normals, so the
        // shading still turns round the cone.
        mesh.vertices.push_back({ring * topRadius + Vec3{0, h, 0}, n, {u, 1}});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        const std::uint32_t a = s * 2, b = a + 1, c = a + 2, d = a + 3;
        const Vec3 outward = mesh.vertices[a].normal + mesh.vertices[c].normal;
        // A ring of radius 0 is one point: its triangle of the quad would have no area.
        if (radius > 0) AddOriented(mesh, a, c, d, outward);
        // A cone thus has one side triangle per segment and a cylinder two.
        if (topRadius > 0) AddOriented(mesh, a, d, b, outward);
    }
    // The caps get vertices of their own with a straight up or down normal, which keeps the rim a
    // hard edge in the shading.
    for (const float sign : {1.0f, -1.0f}) {
        const float capRadius = sign > 0 ? topRadius : radius;
        if (capRadius <= 0) continue;
        const Vec3 normal{0, sign, 0};
        const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
        mesh.vertices.push_back({{0, sign * h, 0}, normal, {0.5f, 0.5f}});
        for (int s = 0; s <= segments; ++s) {
            const float theta = kTau * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(theta), sn = std::sin(theta);
            mesh.vertices.push_back({{c * capRadius, sign * h, sn * capRadius}, normal, {0.5f + c * 0.5f, 0.5f + sn * 0.5f}});
        }
        // The rim starts at centre + 1, and its closing copy makes centre + 2 + s valid for the
        // last segment too. This order faces down, so AddOriented turns it round for the top cap.
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
            AddOriented(mesh, centre, centre + 1 + s, centre + 2 + s, normal);
    }
}

MeshData Box(Vec3 size) {
    MeshData mesh;
    Box(mesh, size);
    return mesh;
}

MeshData Plane(float width, float depth, int subdivisions) {
    MeshData mesh;
    Plane(mesh, width, depth, subdivisions);
    return mesh;
}

MeshData Quad(float width, float height) {
    MeshData mesh;
    Quad(mesh, width, height);
    return mesh;
}

MeshData Sphere(float radius, int segments, int rings) {
    MeshData mesh;
    Sphere(mesh, radius, segments, rings);
    return mesh;
}

MeshData RoundedTile(float width, float depth, float thickness, float bevel, int bevelSegments) {
    MeshData mesh;
    // The MeshData argument picks the overload that fills a mesh, so this does not call itself.
    RoundedTile(mesh, width, depth, thickness, bevel, bevelSegments);
    return mesh;
}

MeshData Cone(float radius, float topRadius, float height, int segments) {
    MeshData mesh;
    Cone(mesh, radius, topRadius, height, segments);
    return mesh;
}

}  // namespace engine::mesh_builders
