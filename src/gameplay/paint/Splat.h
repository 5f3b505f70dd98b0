#pragma once
// One paint-splat stamp. Animate takes it out of its pool, grows it from a start to an end
// size over a duration (stepped at the end of every frame) and, one fixed step after it is
// full size, gives it back to the pool.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "gameplay/paint/SplatMotion.h"

namespace engine {
class ComponentRegistry;
}
class SplatPool;

class Splat : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    virtual void SetSplatPool(SplatPool* pool);
    virtual void Animate(float duration, engine::Vec3 startScale, engine::Vec3 endScale);

    SplatPool* GetSplatPool() const { return _splatPool.Get(); }
    const SplatMotion& Motion() const { return _motion; }
    bool IsMoving() const { return _motion.phase != SplatMotion::Phase::Still; }

    // Called by the pool's routines.
    void StepGrowth();       // one step of the growth; the last one starts the return
    bool ReturnIfDue();      // back to the pool once its fixed step has passed

protected:
    // The growth of AnimateSplat, without taking the splat from its pool.
    void StartGrowth(float duration, engine::Vec3 startScale, engine::Vec3 endScale);
    // ReturnToPool: one fixed step from now.
    void StartReturn();

    engine::Handle<SplatPool> _splatPool;

private:
    SplatMotion _motion;
};
