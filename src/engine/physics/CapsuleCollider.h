#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    static void Register(ComponentRegistry& registry);

    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }  // total, caps included
    void SetHeight(float height);
    int Direction() const { return direction_; }  // 0 = x, 1 = y, 2 = z
    void SetDirection(int axis);
    ColliderShape Shape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
