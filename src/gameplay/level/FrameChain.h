#pragma once
// A transform and its parents as plain values, with the world reads and writes made step for
// step as engine::Transform makes them: a level planned on the chain of its root lands on the
// very floats the built level has, so the start draws accept and reject the same headings.
#include "engine/core/Math.h"

#include <vector>

namespace engine {
class Transform;
}

struct LocalFrame {
    engine::Vec3 position{};
    engine::Quat rotation{};
    engine::Vec3 scale{1, 1, 1};
};

// One step of Transform::TransformPoint: from the frame's own space into its parent's.
engine::Vec3 ToParent(const LocalFrame& frame, engine::Vec3 local);

class FrameChain {
public:
    FrameChain() = default;  // the world itself
    static FrameChain Of(const engine::Transform& transform);
    // The same, refilled in place: the chain keeps its room for the next level's read.
    void Read(const engine::Transform& transform);

    engine::Vec3 TransformPoint(engine::Vec3 local) const;
    engine::Vec3 InverseTransformPoint(engine::Vec3 world) const;
    engine::Quat Rotation() const;

    // The transform first, the root of its hierarchy last.
    std::vector<LocalFrame> frames;
};
