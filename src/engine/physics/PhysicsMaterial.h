#pragma once
// Surface response of a collider. Bullet combines the two sides of a contact by
// multiplying them (friction and restitution alike).
namespace engine {

struct PhysicsMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f;  // restitution, 0..1
};

}  // namespace engine
