#pragma once
// The paint balls of a level in the order the level knows them: depth first through the
// hierarchy, an inactive object hiding its subtree, a disabled PaintBall not counting, and
// objects marked for destruction (the last level's, going at the end of the frame) skipped.
#include "engine/core/Object.h"
#include "gameplay/level/PaintBall.h"

template <class Visit>
void VisitPaintBalls(engine::Object& object, Visit&& visit) {
    if (object.IsMarkedForDestruction() || !object.ActiveSelf()) return;
    for (const auto& component : object.Components())
        if (auto* ball = dynamic_cast<PaintBall*>(component.get()); ball && ball->Enabled()) visit(*ball);
    for (engine::Object* child : object.Children()) VisitPaintBalls(*child, visit);
}
