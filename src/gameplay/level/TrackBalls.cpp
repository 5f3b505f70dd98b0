/*
 * Carries a ball's position from its own parent's space up to the world, one enclosing frame at a
 * time.
 */
#include "gameplay/level/TrackBalls.h"

engine::Vec3 BallPosition(const BallLayout& ball, const LocalFrame& root, const FrameChain& parent) {
    // A ball on the root has the root's position, so only the parent chain is left to apply.
    if (ball.onRoot) return parent.TransformPoint(root.position);
    engine::Vec3 p = ball.localPosition;
    for (const LocalFrame& frame : ball.ancestors) p = ToParent(frame, p);
    return parent.TransformPoint(ToParent(root, p));
}
