/*
 * Decides which pairs Bullet's broadphase keeps, by finding the Proxy behind each object and
 * putting both through ShouldCollide.
 */
#include "engine/physics/internal/CollisionFilter.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace engine::physics_detail {

bool ShouldCollide(const Proxy& a, const Proxy& b, const LayerMatrix& layers) {
    // Parts of one body never meet each other.
    if (a.body && a.body == b.body) return false;
    if (!a.body && !b.body) return false;
    // Two solids that are not dynamic are skipped, but a trigger on either side lets the pair
    // through.
    if (!a.isTrigger && !b.isTrigger && !a.dynamic && !b.dynamic) return false;
    return layers.Collide(a.layer, b.layer);
}

bool CollisionFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const auto* p0 = o0 ? static_cast<const Proxy*>(o0->getUserPointer()) : nullptr;
    const auto* p1 = o1 ? static_cast<const Proxy*>(o1->getUserPointer()) : nullptr;
    // An object without a Proxy is paired with nothing.
    return p0 && p1 && ShouldCollide(*p0, *p1, _layers);
}

}  // namespace engine::physics_detail
