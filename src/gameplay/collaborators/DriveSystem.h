#pragma once
// The car. This is the level builder's view of it: the rigid body the camera follows and the
// splat manager it paints through. Driving arrives with the car controller.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
class ComponentRegistry;
}  // namespace engine
class SplatManager;

class DriveSystem final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    void SetManagers(SplatManager* splatManager);
    SplatManager* GetSplatManager() const { return _splatManager.Get(); }
    // The car's body: the field when set, else the Rigidbody on the car's object.
    engine::Rigidbody* GetRigidbody() const;

    engine::Handle<engine::Rigidbody> _rigidbody;

private:
    engine::Handle<SplatManager> _splatManager;
};
