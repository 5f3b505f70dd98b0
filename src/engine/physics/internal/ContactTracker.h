#pragma once
// Turns Bullet's contact manifolds into enter / stay / exit calls. Pairs of colliders
// touching after a step are keyed by their ids and sorted, then compared with the previous
// step's list. A collider that leaves the world (disabled or destroyed) while touching gives
// its partner an exit at the next step, naming no collider. Buffers are kept between steps,
// so a steady state allocates nothing.
#include "engine/physics/Collision.h"

#include <cstdint>
#include <vector>

class btCollisionDispatcher;

namespace engine::physics_detail {

class ContactTracker {
public:
    ContactTracker();

    // Reads the manifolds after a step and queues this step's calls.
    void Collect(btCollisionDispatcher& dispatcher);
    // Makes the queued calls. Hooks may disable or destroy colliders meanwhile.
    void Deliver();
    // The collider leaves the world: no call names it any more.
    void Forget(const Collider& collider);
    void Clear();

private:
    struct Pair {
        std::uint64_t key = 0;
        Collider* a = nullptr;
        Collider* b = nullptr;
        int manifold = 0;
        bool trigger = false;
    };
    enum class Kind : std::uint8_t { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerStay, TriggerExit };
    struct Event {
        Kind kind = Kind::TriggerStay;
        Collider* a = nullptr;
        Collider* b = nullptr;
        Collision forA;  // collision enter and stay only
        Collision forB;
    };

    void FindPairs(btCollisionDispatcher& dispatcher);
    void QueueCollision(btCollisionDispatcher& dispatcher, const Pair& pair, Kind kind);
    void QueueExit(const Pair& pair);
    void DeliverExit(std::size_t index);

    std::vector<Pair> _previous;
    std::vector<Pair> _current;
    std::vector<Event> _events;
};

}  // namespace engine::physics_detail
