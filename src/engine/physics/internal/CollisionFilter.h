#pragma once
// Which pairs of Bullet objects are tested at all: layers, and no pair without a body
// (static against static) or of two solids neither of which is simulated.
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/internal/Proxy.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine::physics_detail {

bool ShouldCollide(const Proxy& a, const Proxy& b, const LayerMatrix& layers);

class CollisionFilter final : public btOverlapFilterCallback {
public:
    explicit CollisionFilter(const LayerMatrix& layers) : _layers(layers) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

private:
    const LayerMatrix& _layers;
};

}  // namespace engine::physics_detail
