#pragma once
// What the user pointer of every Bullet object in the world names: enough to filter pairs
// and to map contacts back to colliders without touching the components.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace engine::physics_detail {

struct Proxy {
    Collider* collider = nullptr;                   // a standalone collider's object
    Rigidbody* body = nullptr;                      // the body it is or moves with
    const std::vector<Collider*>* members = nullptr;  // a body: compound child i is members[i]
    Vec3 preStepVelocity{};                         // a body: linear velocity before the step
    int layer = 0;        // the object's layer, validated
    int sourceLayer = 0;  // as the object gave it, to notice a change
    bool isTrigger = false;
    bool dynamic = false;  // simulated (a body that is not kinematic)

    // The collider a contact point lies on; `childIndex` is the point's part index.
    Collider* ColliderAt(int childIndex) const {
        if (collider) return collider;
        if (!members || members->empty()) return nullptr;
        const auto i = static_cast<std::size_t>(childIndex);
        return childIndex >= 0 && i < members->size() ? (*members)[i] : members->front();
    }
};

}  // namespace engine::physics_detail
