/*
 * Compares the collider pairs touching after this step with those of the step before, and calls
 * the hooks for what began, went on or ended. Collect() must run after the step, while its
 * manifolds are still there, and fills the event queue; Deliver() then works through the queue, so
 * no hook runs while manifolds are being read. Forget() blanks a leaving collider's pointers in
 * the queue and in the previous pairs, which lets a hook remove colliders halfway through
 * delivery.
 */
#include "engine/physics/internal/ContactTracker.h"

#include "engine/physics/Collider.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/ColliderState.h"
#include "engine/physics/internal/HookCalls.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <utility>

namespace engine::physics_detail {
namespace {

constexpr std::size_t kInitialCapacity = 256;

const Proxy* ProxyOf(const btCollisionObject* object) {
    return object ? static_cast<const Proxy*>(object->getUserPointer()) : nullptr;
}

// Triggers overlap at distance <= 0; solids also count a point the solver pushed on.
bool Touching(const btManifoldPoint& point, bool trigger) {
    // Bullet also keeps points with a small gap, so a point in a manifold is not yet a touch. At
    // distance 0.01 with an impulse of 2, a solid pair touches and a trigger pair does not.
    return point.getDistance() <= 0 || (!trigger && point.getAppliedImpulse() > 0);
}

}  // namespace

ContactTracker::ContactTracker() {
    _previous.reserve(kInitialCapacity);
    _current.reserve(kInitialCapacity);
    _events.reserve(kInitialCapacity);
}

void ContactTracker::Collect(btCollisionDispatcher& dispatcher) {
    FindPairs(dispatcher);
    _events.clear();
    // Both lists are sorted by key: one merge finds what began, went on and ended.
    std::size_t old = 0;
    // With previous keys 3, 5, 8 and current keys 5, 9, the merge queues exit 3, stay 5, exit 8,
    // enter 9.
    for (const Pair& pair : _current) {
        while (old < _previous.size() && _previous[old].key < pair.key) QueueExit(_previous[old++]);
        const bool wasTouching = old < _previous.size() && _previous[old].key == pair.key;
        if (wasTouching) ++old;
        if (pair.trigger)
            _events.push_back(Event{wasTouching ? Kind::TriggerStay : Kind::TriggerEnter, pair.a, pair.b, {}, {}});
        else
            QueueCollision(dispatcher, pair, wasTouching ? Kind::CollisionStay : Kind::CollisionEnter);
    }
    while (old < _previous.size()) QueueExit(_previous[old++]);
    // Swapping keeps the capacity of both buffers; the older list now in _current is cleared by
    // the next FindPairs().
    std::swap(_previous, _current);
}

void ContactTracker::QueueExit(const Pair& pair) {
    // Both colliders left the world while touching, so nobody is left to hear the exit.
    if (!pair.a && !pair.b) return;
    _events.push_back(Event{pair.trigger ? Kind::TriggerExit : Kind::CollisionExit, pair.a, pair.b, {}, {}});
}

void ContactTracker::FindPairs(btCollisionDispatcher& dispatcher) {
    _current.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const Proxy* p0 = ProxyOf(manifold->getBody0());
        const Proxy* p1 = ProxyOf(manifold->getBody1());
        if (!p0 || !p1) continue;
        const bool trigger = p0->isTrigger || p1->isTrigger;
        for (int k = 0; k < manifold->getNumContacts(); ++k) {
            const btManifoldPoint& point = manifold->getContactPoint(k);
            if (!Touching(point, trigger)) continue;
            // A body made of several colliders reports the one its first touching point is on.
            Collider* a = p0->ColliderAt(point.m_index0);
            Collider* b = p1->ColliderAt(point.m_index1);
            if (!a || !b || !a->_state || !b->_state) break;
            const std::uint64_t ida = a->_state->id;
            const std::uint64_t idb = b->_state->id;
            // The smaller id goes into the high half, so the key does not depend on the order in
            // which Bullet reports the objects: ids 7 and 3 give 3 << 32 | 7 either way. The ids
            // are widened to 64 bits first, as a 32-bit value cannot be shifted by 32.
            const std::uint64_t key = ida < idb ? (ida << 32 | idb) : (idb << 32 | ida);
            _current.push_back(Pair{key, a, b, i, trigger});
            break;
        }
    }
    // Two colliders can share several manifolds. Breaking ties by manifold index makes unique(),
    // which keeps the first of equals, keep the lowest: of manifolds 4 and 2, number 2 stays.
    std::sort(_current.begin(), _current.end(), [](const Pair& x, const Pair& y) {
        return x.key != y.key ? x.key < y.key : x.manifold < y.manifold;
    });
    const auto last = std::unique(_current.begin(), _current.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; });
    _current.erase(last, _current.end());
}

void ContactTracker::QueueCollision(btCollisionDispatcher& dispatcher, const Pair& pair, Kind kind) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(pair.manifold);
    // Safe to dereference: FindPairs() makes no pair from a manifold that lacks a Proxy on either
    // side.
    const Proxy& p0 = *ProxyOf(manifold->getBody0());
    const Proxy& p1 = *ProxyOf(manifold->getBody1());
    Event event{kind, pair.a, pair.b, {}, {}};
    Collision& forA = event.forA;
    Collision& forB = event.forB;
    float impulse = 0;
    Vec3 normal{};  // from b towards a
    // Both sides gain a contact together, so testing forA's count keeps both arrays within
    // kMaxContacts.
    for (int k = 0; k < manifold->getNumContacts() && forA.contactCount < Collision::kMaxContacts; ++k) {
        const btManifoldPoint& point = manifold->getContactPoint(k);
        if (!Touching(point, false)) continue;
        // The impulses are summed, while the normal of the last touching point gives the total its
        // direction.
        normal = FromBt(point.m_normalWorldOnB);
        impulse += point.getAppliedImpulse();
        const Vec3 at = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5));
        forA.contacts[static_cast<std::size_t>(forA.contactCount++)] = {at, normal, point.getDistance()};
        forB.contacts[static_cast<std::size_t>(forB.contactCount++)] = {at, -normal, point.getDistance()};
    }
    forA.collider = pair.b;
    forA.object = &pair.b->GetObject();
    forA.rigidbody = p1.body;
    // The other side's velocity minus one's own: with A moving at 5 along x and B at rest, A gets
    // -5 and B gets 5.
    forA.relativeVelocity = p1.preStepVelocity - p0.preStepVelocity;
    // The normal points towards A, so A is pushed along it and B against it. Points with impulses
    // 2 and 3 give a length of 5 on each side.
    forA.impulse = normal * impulse;
    forB.collider = pair.a;
    forB.object = &pair.a->GetObject();
    forB.rigidbody = p0.body;
    forB.relativeVelocity = p0.preStepVelocity - p1.preStepVelocity;
    forB.impulse = normal * -impulse;
    _events.push_back(event);
}

void ContactTracker::Deliver() {
    for (std::size_t i = 0; i < _events.size(); ++i) {
        const Kind kind = _events[i].kind;
        if (kind == Kind::CollisionExit || kind == Kind::TriggerExit) {
            DeliverExit(i);
            continue;
        }
        // Re-read after every call: a hook may have taken either collider out of the world.
        const auto a = [&] { return _events[i].a; };
        const auto b = [&] { return _events[i].b; };
        // Enter and stay need both colliders, so one blanked side drops the event. Exits are
        // handled above because a lone survivor must still hear them.
        if (!a() || !b()) continue;
        switch (kind) {
            case Kind::CollisionEnter:
                SendCollisionEnter(a()->GetObject(), _events[i].forA);
                if (a() && b()) SendCollisionEnter(b()->GetObject(), _events[i].forB);
                break;
            case Kind::CollisionStay:
                SendCollisionStay(a()->GetObject(), _events[i].forA);
                if (a() && b()) SendCollisionStay(b()->GetObject(), _events[i].forB);
                break;
            case Kind::TriggerEnter:
                SendTriggerEnter(a()->GetObject(), *b());
                if (a() && b()) SendTriggerEnter(b()->GetObject(), *a());
                break;
            case Kind::TriggerStay:
                SendTriggerStay(a()->GetObject(), *b());
                if (a() && b()) SendTriggerStay(b()->GetObject(), *a());
                break;
            case Kind::CollisionExit:
            case Kind::TriggerExit:
                break;
        }
    }
    _events.clear();
}

void ContactTracker::DeliverExit(std::size_t index) {
    // Each side that is still in the world hears of it; the other may already be gone.
    const auto sendTo = [&](Collider* receiver, Collider* other) {
        if (!receiver) return;
        if (_events[index].kind == Kind::TriggerExit) {
            SendTriggerExit(receiver->GetObject(), other);
            return;
        }
        // An exit tells only who left; contacts, velocity and impulse keep their defaults, as the
        // pair no longer touches.
        Collision collision;
        collision.collider = other;
        collision.object = other ? &other->GetObject() : nullptr;
        collision.rigidbody = other ? other->AttachedRigidbody() : nullptr;
        SendCollisionExit(receiver->GetObject(), collision);
    };
    sendTo(_events[index].a, _events[index].b);
    // The event is read again here, so a collider removed by a hook in the first call is already
    // null.
    sendTo(_events[index].b, _events[index].a);
}

void ContactTracker::Forget(const Collider& collider) {
    for (Event& event : _events) {
        const bool involved = event.a == &collider || event.b == &collider;
        if (!involved) continue;
        if (event.kind == Kind::CollisionExit || event.kind == Kind::TriggerExit) {
            // The partner still hears the end, naming nobody.
            if (event.a == &collider) event.a = nullptr;
            if (event.b == &collider) event.b = nullptr;
        } else {
            // A hook must not be told of a touch with a collider that is gone, so the event is
            // dropped for both sides.
            event.a = nullptr;
            event.b = nullptr;
        }
    }
    // Its touching pairs end at the next step; the survivor's exit then names nobody.
    for (Pair& pair : _previous) {
        // Only the pointers are blanked. The key stays, which keeps the list sorted for the next
        // merge. _current needs no such pass, since it is cleared before it is read again.
        if (pair.a == &collider) pair.a = nullptr;
        if (pair.b == &collider) pair.b = nullptr;
    }
}

// Forgets the touching pairs without any exit calls; those still touching at the next Collect()
// are reported as entering again.
void ContactTracker::Clear() {
    _previous.clear();
    _current.clear();
    _events.clear();
}

}  // namespace engine::physics_detail
