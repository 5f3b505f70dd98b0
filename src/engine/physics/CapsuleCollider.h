/*
 * Holds a capsule's dimensions in local units and passes changes on to the base collider, which
 * rebuilds the physics side.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    static void Register(ComponentRegistry& registry);

    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }  // total, caps included
    void SetHeight(float height);
    int Direction() const { return _direction; }  // 0 = x, 1 = y, 2 = z
    void SetDirection(int axis);
    ColliderShape Shape() const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    // Upright along the local y axis by default.
    int _direction = 1;
};

}  // namespace engine
