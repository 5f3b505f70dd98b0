/*
 * Moves a streak from beyond one side of its mask to beyond the other. OnCreate starts Run only if
 * both a rectangle and a mask are there. Run works out the path once, from the sizes and direction
 * at that moment, then repeats a pause and a sweep; duration and delay limits are read anew as it
 * goes.
 */
#include "ui/widgets/SheenFX.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/LocalPlacement.h"

#include <algorithm>

SheenFX::Sweep SheenFX::SweepFor(Direction direction, engine::Vec2 mask, engine::Vec2 streak) {
    // Half the mask plus the whole streak, with the pivot on the streak's leading edge. For a mask
    // 200 wide and a streak of 40, x is 140: going right about the mask's centre, the streak
    // starts at -180..-140 and ends at 100..140, outside the mask both times.
    const float y = mask.y / 2 + streak.y;
    const float x = mask.x / 2 + streak.x;
    switch (direction) {
        case Direction::Up: return {{0.5f, 0}, {0.5f, 1}, {0, -y}, {0, y}};
        case Direction::Down: return {{0.5f, 1}, {0.5f, 0}, {0, y}, {0, -y}};
        case Direction::Left: return {{1, 0.5f}, {0, 0.5f}, {x, 0}, {-x, 0}};
        case Direction::Right: break;
    }
    // Right, and any value the switch does not list.
    return {{0, 0.5f}, {1, 0.5f}, {-x, 0}, {x, 0}};
}

void SheenFX::Register(engine::ComponentRegistry& registry) {
    registry.Register<SheenFX>("SheenFX")
        .Field("_mask", &SheenFX::_mask)
        .Field("_duration", &SheenFX::_duration)
        .Field("_delayMin", &SheenFX::_delayMin)
        .Field("_delayMax", &SheenFX::_delayMax)
        .Field("_animationDirection", &SheenFX::_animationDirection);
}

void SheenFX::OnCreate() {
    _transform = GetComponent<engine::RectTransform>();
    if (!_transform || !_mask) {
        engine::LogError("[SheenFX | OnCreate] '{}' needs a rectangle and a mask", GetObject().Name());
        return;
    }
    StartRoutine(Run());
}

float SheenFX::NextDelay() {
    // The distribution needs its lower limit first, so limits configured the wrong way round are
    // swapped.
    const float low = std::min(_delayMin, _delayMax);
    const float high = std::max(_delayMin, _delayMax);
    return std::uniform_real_distribution<float>(low, high)(_random);
}

engine::Routine SheenFX::Run() {
    engine::RectTransform& streak = *_transform;
    const engine::RectTransform* maskRect = _mask ? _mask->GetComponent<engine::RectTransform>() : nullptr;
    // A mask without a rectangle counts as size zero, which leaves a path set by the streak's size
    // alone.
    const engine::Vec2 maskSize = maskRect ? maskRect->Size() : engine::Vec2{};
    const Sweep sweep = SweepFor(_animationDirection, maskSize, streak.Size());
    // Anchors and pivot go first: SetLocalPlacement works out the anchored position from them, and
    // changing them later would move the streak.
    streak.SetAnchors(sweep.anchor, sweep.anchor);
    streak.SetPivot(sweep.pivot);
    engine::Object& object = GetObject();
    const float z = LocalPlacement(object).z;
    SetLocalPlacement(object, {sweep.start.x, sweep.start.y, z});
    const engine::Time& clock = GetEngine().GetTime();
    for (;;) {
        // Between sweeps the streak waits at the end, outside the mask.
        co_await engine::Delay{NextDelay()};
        for (float tick = 0; tick < 1;) {
            co_await engine::EndOfFrame{};
            // A duration of 1 with frames of 0.4 s gives 0.4, 0.8, 1.2; the limit of 1 below makes
            // the last step land on the end. A duration of zero or less jumps there in one frame.
            tick += _duration > 0 ? clock.DeltaTime() / _duration : 1;
            const engine::Vec2 at = sweep.start + (sweep.end - sweep.start) * std::min(tick, 1.0f);
            SetLocalPlacement(object, {at.x, at.y, z});
        }
    }
}
