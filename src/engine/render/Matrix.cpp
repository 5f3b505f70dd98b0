/*
 * Builds model, view and projection matrices and derives from them what culling and lighting need.
 * A point goes through model, then view, then projection, so the product reads projection * view *
 * model. A Frustum taken from projection * view tests spheres in world space.
 */
#include "engine/render/Matrix.h"

#include <algorithm>
#include <numbers>

namespace engine {

Mat4 Mat4::Trs(Vec3 position, Quat rotation, Vec3 scale) {
    const Vec3 x = Rotate(rotation, {scale.x, 0, 0});
    const Vec3 y = Rotate(rotation, {0, scale.y, 0});
    const Vec3 z = Rotate(rotation, {0, 0, scale.z});
    Mat4 r;
    r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, position.x, position.y, position.z, 1};
    return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
    // f is the cotangent of half the vertical angle: 90 degrees gives 1. With near 1 and far 3 the
    // depth terms are -2 and -3, so z = -1 ends at -1 and z = -3 at 3 / 3 = 1.
    const float f = 1.0f / std::tan(fovYDegrees * std::numbers::pi_v<float> / 360.0f);
    Mat4 r;
    // The default is the identity, whose 1 at (3, 3) would otherwise be added to w = -z.
    r.m = {};
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    r.At(2, 2) = (farClip + nearClip) / (nearClip - farClip);
    r.At(2, 3) = 2.0f * farClip * nearClip / (nearClip - farClip);
    r.At(3, 2) = -1.0f;
    return r;
}

Mat4 Mat4::Orthographic(float halfHeight, float aspect, float nearClip, float farClip) {
    const float halfWidth = halfHeight * aspect;
    Mat4 r;
    r.At(0, 0) = 1.0f / halfWidth;
    r.At(1, 1) = 1.0f / halfHeight;
    r.At(2, 2) = -2.0f / (farClip - nearClip);
    r.At(2, 3) = -(farClip + nearClip) / (farClip - nearClip);
    return r;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.At(row, k) * b.At(k, c);
            r.At(row, c) = sum;
        }
    return r;
}

Vec3 TransformPoint(const Mat4& m, Vec3 p) {
    const float x = m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 2) * p.z + m.At(0, 3);
    const float y = m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 2) * p.z + m.At(1, 3);
    const float z = m.At(2, 0) * p.x + m.At(2, 1) * p.y + m.At(2, 2) * p.z + m.At(2, 3);
    const float w = m.At(3, 0) * p.x + m.At(3, 1) * p.y + m.At(3, 2) * p.z + m.At(3, 3);
    // A zero w has no finite point, so the coordinates come back undivided.
    return w != 0.0f ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
}

std::array<float, 9> NormalMatrix(const Mat4& model) {
    const float a = model.At(0, 0), b = model.At(0, 1), c = model.At(0, 2);
    const float d = model.At(1, 0), e = model.At(1, 1), f = model.At(1, 2);
    const float g = model.At(2, 0), h = model.At(2, 1), i = model.At(2, 2);
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A singular matrix, such as one with a zero scale, gives all zeros instead of a division by
    // zero.
    const float s = det != 0.0f ? 1.0f / det : 0.0f;
    // Cofactor matrix / det == inverse-transpose; stored column-major.
    return {(e * i - f * h) * s, (c * h - b * i) * s, (b * f - c * e) * s,
            (f * g - d * i) * s, (a * i - c * g) * s, (c * d - a * f) * s,
            (d * h - e * g) * s, (b * g - a * h) * s, (a * e - b * d) * s};
}

Frustum Frustum::FromViewProjection(const Mat4& vp) {
    Frustum f;
    for (int i = 0; i < 3; ++i)
        for (int side = 0; side < 2; ++side) {
            // Clip space keeps -w <= x <= w, so row 3 plus row i is the lower plane and row 3
            // minus row i the upper.
            const float sign = side == 0 ? 1.0f : -1.0f;
            auto& plane = f.planes[static_cast<std::size_t>(i * 2 + side)];
            for (int c = 0; c < 4; ++c) plane[static_cast<std::size_t>(c)] = vp.At(3, c) + sign * vp.At(i, c);
        }
    return f;
}

bool Frustum::Overlaps(Vec3 centre, float radius) const {
    for (const auto& p : planes) {
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // The planes are not normalised, so the radius is scaled by the normal's length instead. A
        // sphere that just touches counts as overlapping, and one beyond a corner can pass all six
        // tests.
        if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius * length) return false;
    }
    return true;
}

float MaxAxisScale(const Mat4& m) {
    float best = 0;
    for (int c = 0; c < 3; ++c)
        best = std::max(best, std::sqrt(m.At(0, c) * m.At(0, c) + m.At(1, c) * m.At(1, c) + m.At(2, c) * m.At(2, c)));
    return best;
}

Mat4 ViewMatrix(Vec3 position, Quat rotation) {
    const Quat inv = Inverse(rotation);
    const Vec3 x = Rotate(inv, {1, 0, 0});
    const Vec3 y = Rotate(inv, {0, 1, 0});
    const Vec3 z = Rotate(inv, {0, 0, 1});
    // An unrotated eye at (0, 0, -5) sees the origin at t.z = 5, stored as -5: in front of GL's
    // camera.
    const Vec3 t = Rotate(inv, -position);
    Mat4 r;
    r.m = {x.x, x.y, -x.z, 0, y.x, y.y, -y.z, 0, z.x, z.y, -z.z, 0, t.x, t.y, -t.z, 1};
    return r;
}

}  // namespace engine
