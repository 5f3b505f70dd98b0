#pragma once
// What a component receives in OnCollisionEnter. Seen from the receiving object: `collider`
// is the other side; normals and the impulse point the way the receiver was pushed.
#include "engine/core/Math.h"

#include <array>
#include <span>

namespace engine {

class Collider;
class Object;
class Rigidbody;

struct ContactPoint {
    Vec3 point;             // world space, midway between the two surfaces
    Vec3 normal;            // from the other collider towards the receiver
    float separation = 0;   // negative while penetrating
};

struct Collision {
    static constexpr int kMaxContacts = 4;  // a Bullet manifold holds at most four points

    Collider* collider = nullptr;    // the other collider
    Object* object = nullptr;        // its object
    Rigidbody* rigidbody = nullptr;  // its body, if it has one
    Vec3 relativeVelocity;           // other's velocity minus the receiver's, before the step
    Vec3 impulse;                    // sum of the contact impulses, along the normal (N*s)
    std::array<ContactPoint, kMaxContacts> contacts{};
    int contactCount = 0;

    std::span<const ContactPoint> Contacts() const {
        return {contacts.data(), static_cast<std::size_t>(contactCount)};
    }
};

}  // namespace engine
