#pragma once
// Conversions between the engine's math types and Bullet's.
#include "engine/core/Math.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace engine::physics_detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

// Bit-exact comparison: a pose is "moved by code" when any bit differs from what we wrote.
inline bool SamePose(Vec3 p, Quat q, Vec3 p2, Quat q2) { return p == p2 && q == q2; }

}  // namespace engine::physics_detail
