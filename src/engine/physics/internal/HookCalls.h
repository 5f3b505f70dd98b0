#pragma once
// Delivers the physics hooks to every active and enabled component of an object.
namespace engine {
class Collider;
class Object;
struct Collision;
}  // namespace engine

namespace engine::physics_detail {

void SendCollisionEnter(Object& object, const Collision& collision);
void SendCollisionStay(Object& object, const Collision& collision);
void SendCollisionExit(Object& object, const Collision& collision);
void SendTriggerEnter(Object& object, Collider& other);
void SendTriggerStay(Object& object, Collider& other);
void SendTriggerExit(Object& object, Collider* other);

}  // namespace engine::physics_detail
