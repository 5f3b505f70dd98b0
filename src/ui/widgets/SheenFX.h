#pragma once
// A streak that sweeps across its mask's rectangle in one direction, again and again, with
// a random pause before each sweep.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <random>

namespace engine {
class ComponentRegistry;
class RectMask;
class RectTransform;
}  // namespace engine

enum class Direction : std::int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

class SheenFX final : public engine::Component {
public:
    // Where a sweep starts and ends, measured from the parent's pivot.
    struct Sweep {
        engine::Vec2 anchor;
        engine::Vec2 pivot;
        engine::Vec2 start;
        engine::Vec2 end;
    };
    // For a mask of `mask` size and a streak of `streak` size.
    static Sweep SweepFor(Direction direction, engine::Vec2 mask, engine::Vec2 streak);

    static void Register(engine::ComponentRegistry& registry);

    // Configuration (template data).
    engine::Handle<engine::RectMask> _mask;
    float _duration = 1;
    float _delayMin = 1;
    float _delayMax = 3;
    Direction _animationDirection = Direction::Right;

protected:
    void OnCreate() override;

private:
    engine::Routine Run();
    float NextDelay();

    engine::Handle<engine::RectTransform> _transform;
    std::minstd_rand _random;  // a fixed seed keeps headless runs reproducible
};
