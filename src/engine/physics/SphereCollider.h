/*
 * A collider whose shape is a sphere given by a single radius, 0.5 unless it is set.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    static void Register(ComponentRegistry& registry);

    float Radius() const { return _radius; }
    void SetRadius(float radius);
    ColliderShape Shape() const override;

private:
    float _radius = 0.5f;
};

}  // namespace engine
