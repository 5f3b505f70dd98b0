#pragma once
// An object's position measured from its parent's pivot, the frame the widgets' positions
// are given in. A UI rectangle keeps its position in its anchors and anchored position, so
// for one the position is read from and written to those; any other object uses its
// transform's local position.
#include "engine/core/Math.h"

namespace engine {
class Object;
}

engine::Vec3 LocalPlacement(const engine::Object& object);
void SetLocalPlacement(engine::Object& object, engine::Vec3 position);
