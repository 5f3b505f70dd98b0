#include "gameplay/level/LevelPlanner.h"

#include "gameplay/level/GeneralRandomIndices.h"
#include "gameplay/level/SharedRandom.h"
#include "gameplay/level/StartPlacement.h"
#include "gameplay/level/TrackDifficulty.h"
#include "util/SaturatingMath.h"

namespace {

class SharedRandomIndices final : public IndexSource {
public:
    std::int32_t Draw(std::int32_t count) override { return Vantorel::SharedRandom::Instance().GetRandomInt(0, count); }
};

const TrackBalls* Find(const LevelPlanInputs& in, const engine::TemplateRef& ref) {
    return in.trackBalls ? in.trackBalls->Find(ref) : nullptr;
}

std::optional<GameEnvironmentManager::Environments> PlanEnvironment(std::int32_t levelNumber, const LevelPlanInputs& in,
                                                                    IndexSource& sequence, IndexSource& general) {
    if (!in.environments) return std::nullopt;
    return GameEnvironmentManager::Choose(*in.environments, util::SaturatingSubtract(levelNumber, 1), sequence, general);
}

// An authored track for the first levels (when it can be built), else a generated loop. The
// track's name and pieces are written into the storage of `room`.
TrackPlan PlanTrack(std::int32_t levelNumber, const LevelPlanInputs& in, IndexSource& sequence, TrackPlan&& room) {
    TrackPlan track;
    track.authoredTrack = std::move(room.authoredTrack);
    track.authoredTrack.path.clear();
    track.pieces = std::move(room.pieces);
    track.pieces.clear();
    const std::int32_t index = util::SaturatingSubtract(levelNumber, 1);
    if (index >= 0 && static_cast<std::size_t>(index) < in.authoredTracks.size()) {
        const engine::TemplateRef& ref = in.authoredTracks[static_cast<std::size_t>(index)];
        if (Find(in, ref)) {
            track.kind = TrackPlan::Kind::Authored;
            track.authoredTrack = ref;
            return track;
        }
        track.authoredUnbuildable = true;
    }
    // A loop that cannot close takes the room with it; the next plan grows a list again.
    std::optional<LoopPlan> loop;
    if (UsesConnectorLayout(in.trackConnectors.size(), in.trackConnectorSize)) {
        // Generated levels get harder with the number: their joints swerve more.
        loop = PlanConnectorLoop(in.moduleEdges, in.connectorEdges, in.trackModuleSize, in.trackConnectorSize, sequence,
                                 track_difficulty::Windows(levelNumber), std::move(track.pieces));
        if (!loop) {
            track.connectorsCannotClose = true;
            loop = PlanPlainLoop(in.moduleEdges, in.trackModuleSize, sequence);
        }
    } else {
        loop = PlanPlainLoop(in.moduleEdges, in.trackModuleSize, sequence, std::move(track.pieces));
    }
    if (!loop) return track;
    track.kind = TrackPlan::Kind::Generated;
    track.pieces = std::move(loop->pieces);
    track.candidateFallback = loop->fallback;
    return track;
}

// The builder moves a generated piece to (x, z) in world space, keeping the height it has
// under the level root, and turns it about the vertical: its local transform afterwards.
LocalFrame PlacedRoot(const PlacedPiece& piece, const LocalFrame& templateRoot, const FrameChain& levelRoot) {
    const float y = levelRoot.TransformPoint(templateRoot.position).y;
    LocalFrame root = templateRoot;
    root.position = levelRoot.InverseTransformPoint({piece.x, y, piece.z});
    root.rotation = engine::Normalized(engine::Inverse(levelRoot.Rotation()) * engine::Quat::Euler({0, piece.turn, 0}));
    return root;
}

struct Balls {
    std::vector<engine::Vec3> positions;
    std::int32_t firstStart = -1;
};

void AddBalls(Balls& out, const TrackBalls& track, const LocalFrame& root, const FrameChain& levelRoot) {
    for (const BallLayout& ball : track.balls) {
        if (ball.isStartSplat && out.firstStart < 0) out.firstStart = static_cast<std::int32_t>(out.positions.size());
        out.positions.push_back(BallPosition(ball, root, levelRoot));
    }
}

// The balls in the order the built level collects them: the track's pieces, then the border.
Balls CollectBalls(const TrackPlan& track, const LevelPlanInputs& in, std::vector<engine::Vec3>&& room) {
    Balls balls;
    balls.positions = std::move(room);
    balls.positions.clear();
    if (track.kind == TrackPlan::Kind::Authored) {
        const TrackBalls* t = Find(in, track.authoredTrack);
        if (t) AddBalls(balls, *t, t->root, in.levelRoot);
        return balls;
    }
    if (track.kind != TrackPlan::Kind::Generated) return balls;
    for (const PlacedPiece& piece : track.pieces) {
        const auto& list = piece.kind == PlacedPiece::Kind::Module ? in.trackModules : in.trackConnectors;
        const TrackBalls* t = Find(in, list[static_cast<std::size_t>(piece.templateIndex)]);
        if (t) AddBalls(balls, *t, PlacedRoot(piece, t->root, in.levelRoot), in.levelRoot);
    }
    if (const TrackBalls* border = Find(in, in.border)) AddBalls(balls, *border, border->root, in.levelRoot);
    return balls;
}

// The car's heading, relative to the level root, standing on `from` and looking at `to`.
float Heading(const FrameChain& levelRoot, engine::Vec3 from, engine::Vec3 to) {
    return engine::ToEuler(engine::Normalized(engine::Inverse(levelRoot.Rotation()) * LookRotation(to - from))).y;
}

StartPlan PlanStart(const Balls& balls, const LevelPlanInputs& in, IndexSource& sequence) {
    StartPlan start;
    const std::vector<engine::Vec3>& p = balls.positions;
    const auto count = static_cast<std::int32_t>(p.size());
    if (balls.firstStart >= 0) {
        start.kind = StartPlan::Kind::StartBall;
        start.ball = balls.firstStart;
        return start;
    }
    if (count < 2) {
        start.ball = count == 1 ? 0 : -1;
        return start;
    }
    start.kind = StartPlan::Kind::Pair;
    const auto at = [&](std::int32_t i) { return p[static_cast<std::size_t>(i)]; };
    for (std::int32_t attempt = 0; attempt < in.maxStartPositionDraws; ++attempt) {
        const std::int32_t i = sequence.Draw(count);
        ++start.draws;
        const std::int32_t j = NearestOther(p, i);
        if (j < 0) continue;
        if (IsAcceptedStartHeading(Heading(in.levelRoot, at(i), at(j)))) {
            start.ball = i;
            start.facing = j;
            return start;
        }
    }
    // No draw faced along the start: the first ball (in order) whose pair does, else the pair
    // nearest to straight ahead. No further draws, so the sequence stays fixed.
    std::int32_t best = 0;
    float bestOffset = 360.0f;
    for (std::int32_t i = 0; i < count; ++i) {
        const float heading = Heading(in.levelRoot, at(i), at(NearestOther(p, i)));
        if (IsAcceptedStartHeading(heading)) {
            best = i;
            break;
        }
        if (HeadingOffset(heading) < bestOffset) {
            best = i;
            bestOffset = HeadingOffset(heading);
        }
    }
    start.ball = best;
    start.facing = NearestOther(p, best);
    start.exhausted = true;
    return start;
}

std::optional<std::int32_t> PlanColor(const LevelPlanInputs& in, IndexSource& sequence, IndexSource& general) {
    if (!in.colors || in.colors->keepsCurrent || in.colors->profileCount <= 0) return std::nullopt;
    return (in.colors->seeded ? sequence : general).Draw(in.colors->profileCount);
}

}  // namespace

LevelPlan PlanLevel(std::int32_t levelNumber, const LevelPlanInputs& in, IndexSource& levelSequence, LevelPlan room) {
    static GeneralRandomIndices ownGeneral;
    IndexSource& general = in.general ? *in.general : ownGeneral;
    LevelPlan plan;
    plan.levelNumber = levelNumber;
    plan.seed = util::SaturatingSubtract(levelNumber, 1);
    // The level's draws, in this order and nowhere else.
    plan.environment = PlanEnvironment(levelNumber, in, levelSequence, general);
    plan.track = PlanTrack(levelNumber, in, levelSequence, std::move(room.track));
    Balls balls = CollectBalls(plan.track, in, std::move(room.ballPositions));
    plan.start = PlanStart(balls, in, levelSequence);
    plan.colorProfileIndex = PlanColor(in, levelSequence, general);
    plan.ballPositions = std::move(balls.positions);
    return plan;
}

LevelPlan PlanLevel(std::int32_t levelNumber, const LevelPlanInputs& inputs, LevelPlan room) {
    Vantorel::SharedRandom::Instance().SetSeed(util::SaturatingSubtract(levelNumber, 1));
    SharedRandomIndices sequence;
    return PlanLevel(levelNumber, inputs, sequence, std::move(room));
}
