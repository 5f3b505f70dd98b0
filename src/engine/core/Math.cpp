/*
 * Builds, combines and interpolates rotations as quaternions, and converts them to and from Euler
 * angles in degrees. Euler and ToEuler share one convention, R = Ry * Rx * Rz, so a change of
 * order in one must be matched in the other. Near-zero quaternions become the identity instead of
 * dividing by zero.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <numbers>

namespace engine {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Angles come out in [0, 360), as editors show them.
float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 below.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // A tiny negative angle plus 360 rounds to exactly 360 in float, which must read as 0.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}
}  // namespace

Quat Quat::AxisAngle(Vec3 axis, float radians) {
    const Vec3 n = Normalized(axis);
    const float s = std::sin(radians * 0.5f);
    return {n.x * s, n.y * s, n.z * s, std::cos(radians * 0.5f)};
}

Quat Quat::Euler(Vec3 degrees) {
    const Quat roll = AxisAngle({0, 0, 1}, degrees.z * kDegToRad);
    const Quat pitch = AxisAngle({1, 0, 0}, degrees.x * kDegToRad);
    const Quat yaw = AxisAngle({0, 1, 0}, degrees.y * kDegToRad);
    // The rightmost factor acts first on a vector: roll, then pitch, then yaw.
    return yaw * pitch * roll;
}

Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,  //
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,  //
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,  //
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Gives q * v * Inverse(q) with two cross products instead of two quaternion products; this holds
// only for a unit q.
Vec3 Rotate(Quat q, Vec3 v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

// Dividing the conjugate by the squared length makes this a true inverse for non-unit input too.
Quat Inverse(Quat q) {
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (n <= 1e-12f) return Quat::Identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quat Normalized(Quat q) {
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len <= 1e-12f) return Quat::Identity();
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

Vec3 ToEuler(Quat q) {
    q = Normalized(q);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // Rows of the rotation matrix R = Ry * Rx * Rz.
    const float m00 = 1 - 2 * (y * y + z * z);
    const float m02 = 2 * (x * z + y * w);
    const float m10 = 2 * (x * y + z * w);
    const float m11 = 1 - 2 * (x * x + z * z);
    const float m12 = 2 * (y * z - x * w);
    const float m20 = 2 * (x * z - y * w);
    const float m22 = 1 - 2 * (x * x + y * y);

    // Rounding can push the sine slightly past 1, where asin would return NaN.
    const float sinPitch = std::clamp(-m12, -1.0f, 1.0f);
    const float pitch = std::asin(sinPitch);
    float yaw = 0, roll = 0;
    // Yaw and roll are read from terms that all carry a factor cos(pitch), which vanishes near 90
    // degrees. Past the threshold, Euler (90, 50, 20) comes back as (90, 30, 0), the same
    // rotation.
    if (std::abs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Gimbal lock: yaw and roll turn about the same axis; put it all in yaw.
        yaw = std::atan2(-m20, m00);
    }
    return {WrapDegrees(pitch * kRadToDeg), WrapDegrees(yaw * kRadToDeg), WrapDegrees(roll * kRadToDeg)};
}

Quat Slerp(Quat a, Quat b, float t) {
    float cosTheta = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (cosTheta < 0) {  // the shorter way round
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations sinTheta nears zero and the division below loses precision, so a
    // normalized straight blend stands in.
    if (cosTheta > 0.9995f) {
        return Normalized(Quat{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t), Lerp(a.w, b.w, t)});
    }
    const float theta = std::acos(cosTheta);
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace engine
