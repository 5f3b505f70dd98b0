#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    static void Register(ComponentRegistry& registry);

    float Radius() const { return radius_; }
    void SetRadius(float radius);
    ColliderShape Shape() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
