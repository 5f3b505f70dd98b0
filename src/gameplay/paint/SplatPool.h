#pragma once
// A pool of splats made from one template. Before its first tick it pre-creates
// _numberOfPreCachedSplats idle (inactive) splats; it grows by one only when asked for a
// splat while none is idle. It also steps its moving splats: growth at the end of every
// frame, returns after fixed steps, from two routines that live as long as the pool.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Templates.h"

#include <cstdint>
#include <vector>

namespace engine {
class ComponentRegistry;
}
class Splat;

class SplatPool final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    // Its lists are those of a pool of a level that went, emptied with their room kept.
    SplatPool();
    ~SplatPool() override;

    // The last idle splat, still in the idle list; a new one when none is idle. nullptr
    // (logged once) when the template makes no splat.
    Splat* GetSplat();
    // Activates the splat and takes it out of the idle list.
    void RemoveSplat(Splat& splat);
    // Deactivates the splat and appends it to the idle list.
    void AddSplat(Splat& splat);

    // A splat of this pool has started moving: the pool steps it until it is still again.
    void Track(Splat& splat);

    std::size_t IdleCount() const { return _splats.size(); }
    std::size_t CreatedCount() const { return _createdCount; }
    const std::vector<engine::Handle<Splat>>& IdleSplats() const { return _splats; }

    engine::TemplateRef _splatTemplate;
    std::int32_t _numberOfPreCachedSplats = 100;

protected:
    void OnFirstTick() override;
    void OnEnable() override;

private:
    void CreateSplat();
    void EnsureRoutines();
    engine::Routine StepGrowingSplats();
    engine::Routine ReturnDueSplats();

    struct Buffers {
        std::vector<engine::Handle<Splat>> splats, moving;
    };
    std::vector<engine::Handle<Splat>> _splats;  // idle, all inactive
    std::vector<engine::Handle<Splat>> _moving;  // growing or waiting to return
    std::size_t _createdCount = 0;
    engine::RoutineId _growRoutine = 0;
    engine::RoutineId _returnRoutine = 0;
    bool _toldBadTemplate = false;
};
