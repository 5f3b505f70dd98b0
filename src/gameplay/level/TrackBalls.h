#pragma once
// The paint balls a track template brings, as the builder will collect them once it is
// instantiated: where each sits relative to the template's root, and which marks the start.
// A level is planned on these before any of its objects exist.
#include "engine/core/Math.h"
#include "engine/core/Templates.h"
#include "gameplay/level/FrameChain.h"

#include <vector>

struct BallLayout {
    engine::Vec3 localPosition{};        // the ball's own, in its parent's space
    std::vector<LocalFrame> ancestors;   // its parent first, up to a child of the template's root
    bool onRoot = false;                 // the ball is on the template's root itself
    bool isStartSplat = false;
};

struct TrackBalls {
    LocalFrame root;                 // the template root's own transform
    std::vector<BallLayout> balls;   // in collection order
};

// World position of `ball` once its template's root has the local transform `root` under
// the transform `parent`.
engine::Vec3 BallPosition(const BallLayout& ball, const LocalFrame& root, const FrameChain& parent);

class TrackBallSource {
public:
    virtual ~TrackBallSource() = default;
    // Null when the template is not set or cannot be instantiated.
    virtual const TrackBalls* Find(const engine::TemplateRef& track) = 0;
};
