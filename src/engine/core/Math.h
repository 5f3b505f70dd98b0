/*
 * Provides the vector, quaternion and colour values that the engine passes by copy, with their
 * arithmetic as free functions. Nothing here clamps, checks or allocates unless its own comment
 * says so, and equality is an exact comparison of floats, so computed results rarely suit it.
 */
#pragma once
// Small value types for transforms, colours and UI. Plain structs, free functions.
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    friend bool operator==(Vec3, Vec3) = default;
};

inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Perpendicular to both inputs, and the order matters: x cross y gives z, y cross x gives -z.
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// A vector too short to have a usable direction gives zero, not NaN, so callers can't count on a
// length of 1.
inline Vec3 Normalized(Vec3 a) {
    const float len = Length(a);
    return len > 1e-12f ? a / len : Vec3{};
}
inline Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// t is not clamped: from 0 to 10, t = 1.5 gives 15.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// Unit quaternion, (x, y, z, w).
struct Quat {
    // The defaults are the identity rotation, which is what Identity() relies on.
    float x = 0, y = 0, z = 0, w = 1;
    static Quat Identity() { return {}; }
    static Quat AxisAngle(Vec3 axis, float radians);
    // Rotation by Euler angles in degrees, applied z, then x, then y (yaw last).
    static Quat Euler(Vec3 degrees);
    friend bool operator==(Quat, Quat) = default;
};

// The product a * b rotates by b first, then by a.
Quat operator*(Quat a, Quat b);
Vec3 Rotate(Quat q, Vec3 v);
Quat Inverse(Quat q);
Quat Normalized(Quat q);
Vec3 ToEuler(Quat q);  // degrees, inverse of Quat::Euler
Quat Slerp(Quat a, Quat b, float t);

struct Color {
    // Opaque white by default.
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};
inline Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// NaN fails both comparisons and is returned unchanged.
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace engine
