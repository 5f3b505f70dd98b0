#pragma once
// Registers the physics components for templates: Rigidbody, BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider (fields named as their accessors, e.g. "isTrigger", "size").
namespace engine {

class ComponentRegistry;

void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
