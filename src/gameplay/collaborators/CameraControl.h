#pragma once
// The main camera's follow component, as far as the level builder uses it. Following
// arrives with the camera system.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
class ComponentRegistry;
}  // namespace engine

class CameraControl final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    void SetElementToFollow(engine::Rigidbody* element);
    engine::Rigidbody* ElementToFollow() const { return _elementToFollow.Get(); }

private:
    engine::Handle<engine::Rigidbody> _elementToFollow;
};
