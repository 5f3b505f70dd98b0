#include "engine/physics/internal/HookCalls.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

namespace engine::physics_detail {
namespace {

// The hooks are protected members of Component; naming them through a derived class is
// the one way the language allows to form pointers to them from outside the engine core.
struct Hooks final : Component {
    static constexpr auto kCollisionEnter = &Hooks::OnCollisionEnter;
    static constexpr auto kCollisionStay = &Hooks::OnCollisionStay;
    static constexpr auto kCollisionExit = &Hooks::OnCollisionExit;
    static constexpr auto kTriggerEnter = &Hooks::OnTriggerEnter;
    static constexpr auto kTriggerStay = &Hooks::OnTriggerStay;
    static constexpr auto kTriggerExit = &Hooks::OnTriggerExit;
};

template <class Hook, class Arg>
void SendToAll(Object& object, Hook hook, Arg&& arg) {
    // By index: a hook may add components to the object.
    const auto& components = object.Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        if (component.IsActiveAndEnabled()) (component.*hook)(arg);
    }
}

}  // namespace

void SendCollisionEnter(Object& object, const Collision& collision) {
    SendToAll(object, Hooks::kCollisionEnter, collision);
}
void SendCollisionStay(Object& object, const Collision& collision) { SendToAll(object, Hooks::kCollisionStay, collision); }
void SendCollisionExit(Object& object, const Collision& collision) { SendToAll(object, Hooks::kCollisionExit, collision); }
void SendTriggerEnter(Object& object, Collider& other) { SendToAll(object, Hooks::kTriggerEnter, other); }
void SendTriggerStay(Object& object, Collider& other) { SendToAll(object, Hooks::kTriggerStay, other); }
void SendTriggerExit(Object& object, Collider* other) { SendToAll(object, Hooks::kTriggerExit, other); }

}  // namespace engine::physics_detail
