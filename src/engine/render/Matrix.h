#pragma once
// Column-major 4x4 matrices, laid out as GL reads them (element [column * 4 + row]).
#include "engine/core/Math.h"

#include <array>

namespace engine {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    float At(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
    static Mat4 Identity() { return {}; }
    // Translation * rotation * scale.
    static Mat4 Trs(Vec3 position, Quat rotation, Vec3 scale);
    // Vertical field of view in degrees; maps view space (looking down -z) to GL clip space.
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
    // halfHeight is half the visible height in world units.
    static Mat4 Orthographic(float halfHeight, float aspect, float nearClip, float farClip);
};

Mat4 operator*(const Mat4& a, const Mat4& b);
Vec3 TransformPoint(const Mat4& m, Vec3 p);  // with perspective divide
// Inverse-transpose of the upper 3x3 (for normals under non-uniform scale), column-major.
std::array<float, 9> NormalMatrix(const Mat4& model);
// The six clip planes of a view-projection, for sphere tests (planes face inwards).
struct Frustum {
    std::array<std::array<float, 4>, 6> planes{};
    static Frustum FromViewProjection(const Mat4& viewProj);
    bool Overlaps(Vec3 centre, float radius) const;
};
// The largest scale a matrix applies along any of its axes (bounds radius in world space).
float MaxAxisScale(const Mat4& m);

// World -> view for an eye at `position` with `rotation` looking along its +z: the world is
// left-handed (+x right, +y up, +z forward), GL's view space looks down -z, so z flips.
Mat4 ViewMatrix(Vec3 position, Quat rotation);

}  // namespace engine
