/*
 * Learns where a track template's balls sit by building the template once, walking the copy and
 * keeping plain data under the template's path. Failed reads are kept too, as an empty entry, so
 * they are not tried again. The query for failures only looks into that map, so it answers false
 * until a lookup has tried the template.
 */
#include "gameplay/level/TrackBallReader.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "gameplay/level/PaintBallCollection.h"

namespace {
LocalFrame FrameOf(const engine::Transform& t) { return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()}; }

TrackBalls Read(engine::Object& root) {
    TrackBalls track;
    track.root = FrameOf(root.GetTransform());
    // The walk starts at the template's root, so the inactive scratch object above it does not
    // hide the balls.
    VisitPaintBalls(root, [&](const PaintBall& ball) {
        BallLayout layout;
        const engine::Object& object = ball.GetObject();
        layout.localPosition = object.GetTransform().LocalPosition();
        layout.onRoot = &object == &root;
        // The root is left out because BallPosition takes its frame separately. A ball under A,
        // under B, under the root stores A, then B.
        for (const engine::Object* o = object.Parent(); !layout.onRoot && o && o != &root; o = o->Parent())
            layout.ancestors.push_back(FrameOf(o->GetTransform()));
        layout.isStartSplat = ball.IsStartSplat();
        track.balls.push_back(std::move(layout));
    });
    return track;
}
}  // namespace

const TrackBalls* TrackBallReader::Find(const engine::TemplateRef& track) {
    if (track.Empty()) return nullptr;
    auto it = _tracks.find(track.path);
    if (it == _tracks.end()) {
        engine::Object& scratch = _engine->CreateObject("TrackBallScratch");
        scratch.SetActive(false);
        std::optional<TrackBalls> read;
        if (engine::Object* root = _engine->Templates().Instantiate(track, &scratch)) read = Read(*root);  // logs file and problem
        // The layout has been copied out by now; nothing in it points to the objects destroyed
        // here.
        _engine->DestroyImmediate(scratch);
        it = _tracks.emplace(track.path, std::move(read)).first;
    }
    // A std::map does not move its entries, so the returned pointer stays good while further
    // tracks are added.
    return it->second ? &*it->second : nullptr;
}

bool TrackBallReader::Failed(const engine::TemplateRef& track) const {
    const auto it = _tracks.find(track.path);
    return it != _tracks.end() && !it->second;
}
