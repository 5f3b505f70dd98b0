// Overlay splats: a ring around each unburst, active ball close to a burst one, once per
// ball until its own burst clears the ring.
#include "paint_fixture.h"

#include <cmath>
#include <ostream>

namespace {

using PaintOverlayTest = PaintFixture;

struct NeighbourCase {
    const char* name;
    float distance;  // from the burst ball, along x
    bool active;
    std::size_t overlays;
    // GoogleTest finds this through argument lookup and prints the case's name instead of its raw
    // bytes.
    friend void PrintTo(const NeighbourCase& c, std::ostream* os) { *os << c.name; }
};

class NeighbourTable : public PaintOverlayTest, public ::testing::WithParamInterface<NeighbourCase> {};

TEST_P(NeighbourTable, ANeighbourWithinTheCriticalDistanceGetsARing) {
    const NeighbourCase& c = GetParam();
    SplatManager& m = CreateManager();
    // The order of the AddBall calls fixes the indices used below: the burst ball is 0 and its
    // neighbour is 1.
    PaintBall& hit = AddBall({0, 0, 0});
    PaintBall& neighbour = AddBall({c.distance, 0, 0});
    neighbour.GetObject().SetActive(c.active);
    m.SetPaintBalls(balls);
    // Gives the pools time to create their splats before the first burst.
    env.RunFrames(2);

    m.SpawnSplats(hit.GetTransform(), true);
    EXPECT_TRUE(m.ActiveOverlaySplats(0).empty()) << "the burst ball itself gets none";
    const auto& ring = m.ActiveOverlaySplats(1);
    ASSERT_EQ(ring.size(), c.overlays);
    // The manager's list and the pool must agree, so an overlay that was taken but not recorded
    // would show up here.
    EXPECT_EQ(ActiveSplats(m.ActiveOverlaySplatPools()).size(), c.overlays);
    for (const auto& o : ring) {
        const engine::Transform& t = o->GetTransform();
        // Overlays scatter around the neighbour, not the burst ball, by at most 0.1 along each
        // axis, and lie at the manager's height.
        EXPECT_LE(std::fabs(t.Position().x - c.distance), 0.1f);
        EXPECT_LE(std::fabs(t.Position().z), 0.1f);
        EXPECT_FLOAT_EQ(t.Position().y, kSplatHeight);
        const float s = t.LocalScale().x;
        EXPECT_TRUE(s >= 0.12f && s <= 0.26f) << s;
        EXPECT_EQ(t.LocalScale().y, s);
        EXPECT_EQ(o->GetState(), OverlaySplat::State::Overlay);
        EXPECT_EQ(o->CurrentMaterial(), "Over");
        EXPECT_TRUE(o->Duration() >= 0.4f && o->Duration() <= 1.0f);
    }
}

// The limit is inclusive: 0.5 gives a full ring of 20 and 0.51 gives none. An inactive ball counts
// as burst and gets none even at 0.3.
INSTANTIATE_TEST_SUITE_P(Cases, NeighbourTable,
                         ::testing::Values(NeighbourCase{"Close", 0.3f, true, 20}, NeighbourCase{"AtTheLimit", 0.5f, true, 20},
                                           NeighbourCase{"JustBeyond", 0.51f, true, 0},
                                           NeighbourCase{"AlreadyBurst", 0.3f, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The middle ball lies 0.3 from each of the others, within reach of both, while the outer two are
// 0.6 apart and cannot ring each other.
TEST_F(PaintOverlayTest, ASecondNeighbourAddsNoneAndTheBallsOwnBurstClearsTheRing) {
    SplatManager& m = CreateManager();
    PaintBall& a = AddBall({-0.3f, 0, 0});
    PaintBall& b = AddBall({0, 0, 0});
    PaintBall& c = AddBall({0.3f, 0, 0});
    m.SetPaintBalls(balls);
    env.RunFrames(2);

    m.SpawnSplats(a.GetTransform(), true);
    a.GetObject().SetActive(false);  // the car deactivates what it bursts
    ASSERT_EQ(m.ActiveOverlaySplats(1).size(), 20u);
    EXPECT_EQ(m.ActiveOverlaySplats(2).size(), 0u) << "0.6 from a";
    // A copy, because b's own burst empties the manager's list; the handles let the test follow
    // the splats afterwards.
    const std::vector<engine::Handle<OverlaySplat>> ring = m.ActiveOverlaySplats(1);

    m.SpawnSplats(c.GetTransform(), true);
    c.GetObject().SetActive(false);
    EXPECT_EQ(m.ActiveOverlaySplats(1).size(), 20u) << "b's ring is not empty, so c adds none";
    // Counting in the pool also catches a second ring that was placed without being recorded.
    EXPECT_EQ(ActiveSplats(m.ActiveOverlaySplatPools()).size(), 20u);

    // No car drives: the cleared splats return one fixed step later.
    m.SpawnSplats(b.GetTransform(), true);
    EXPECT_TRUE(m.ActiveOverlaySplats(1).empty());
    for (const auto& o : ring) {
        EXPECT_EQ(o->GetState(), OverlaySplat::State::Clear);
        EXPECT_EQ(o->CurrentMaterial(), "Wipe");
        EXPECT_TRUE(o->GetObject().ActiveSelf()) << "still showing until the fixed step";
    }
    // A frame need not contain a fixed step, so frames run until the step count moves.
    const std::uint64_t step = env.engine->GetTime().FixedStepCount();
    while (env.engine->GetTime().FixedStepCount() == step) env.RunFrames(1);
    EXPECT_TRUE(ActiveSplats(m.ActiveOverlaySplatPools()).empty());
    // The 20 returned splats join the 80 that were never taken.
    EXPECT_EQ(IdleCount(m.ActiveOverlaySplatPools()), 100u);
}

// A single burst does both jobs here: it clears the ring of the ball that bursts and rings the
// ball beside it, which is still active.
TEST_F(PaintOverlayTest, ARingComesBackAfterItWasClearedByAnotherBurst) {
    SplatManager& m = CreateManager();
    PaintBall& a = AddBall({0, 0, 0});
    PaintBall& b = AddBall({0.2f, 0, 0});
    m.SetPaintBalls(balls);
    env.RunFrames(2);
    m.SpawnSplats(a.GetTransform(), true);
    ASSERT_EQ(m.ActiveOverlaySplats(1).size(), 20u);
    // b bursts (while a is left active): b's ring clears and a, close by, gets one.
    m.SpawnSplats(b.GetTransform(), true);
    EXPECT_TRUE(m.ActiveOverlaySplats(1).empty());
    EXPECT_EQ(m.ActiveOverlaySplats(0).size(), 20u);
    for (const auto& o : m.ActiveOverlaySplats(0)) EXPECT_EQ(o->GetState(), OverlaySplat::State::Overlay);
}

TEST_F(PaintOverlayTest, ABurstOfABallOutsideTheListClearsNothing) {
    SplatManager& m = CreateManager();
    PaintBall& a = AddBall({0, 0, 0});
    AddBall({0.2f, 0, 0});
    m.SetPaintBalls(balls);
    env.RunFrames(2);
    m.SpawnSplats(a.GetTransform(), true);
    engine::Object& stray = env.engine->CreateObject("Stray");
    // Well over 0.5 from both balls, so this burst adds no ring of its own either.
    stray.GetTransform().SetPosition({5, 0, 5});
    m.SpawnSplats(stray.GetTransform(), true);
    EXPECT_EQ(m.ActiveOverlaySplats(1).size(), 20u);
    // The burst still counts as a spawn although its origin is not a listed ball.
    EXPECT_EQ(m.SpawnCount(), 2);
}

// The next level's manager is made before the last one is destroyed: the last one hands its
// lists on when its level goes, and they come emptied, so no stale ring keeps a ball bare.
TEST_F(PaintOverlayTest, TheNextLevelsManagerRingsItsBallsInTheListsOfTheLastOne) {
    SplatManager& last = CreateManager();
    PaintBall& a = AddBall({0, 0, 0});
    AddBall({0.2f, 0, 0});
    last.SetPaintBalls(balls);
    env.RunFrames(2);
    last.SpawnSplats(a.GetTransform(), true);
    ASSERT_EQ(last.ActiveOverlaySplats(1).size(), 20u);
    // The address of the list's storage identifies it later; it is compared but never
    // dereferenced.
    const engine::Handle<OverlaySplat>* lastRing = last.ActiveOverlaySplats(1).data();

    // Has to come before the next manager receives its balls, or there would be no lists to take
    // over.
    last.ReleaseBallLists();
    EXPECT_TRUE(last.PaintBalls().empty());
    last.SpawnSplats(a.GetTransform(), true);  // a burst before it goes rings nothing
    EXPECT_TRUE(last.ActiveOverlaySplats(1).empty());

    // The new balls must start at index 0 again, so that index 1 falls on the list remembered
    // above.
    balls.clear();
    PaintBall& c = AddBall({4, 0, 0});
    AddBall({4.2f, 0, 0});
    // A third ball where the last level had two, so the next manager needs one list more than it
    // was handed. It is 5 away from c and stays without a ring.
    AddBall({9, 0, 0});
    SplatManager& next = CreateManager();
    next.SetPaintBalls(balls);
    EXPECT_EQ(next.ActiveOverlaySplats(1).data(), lastRing) << "the last manager's list, not a new one";
    // Covers the reused lists and the added one: a leftover entry would make its ball look ringed
    // already and block a new ring.
    for (std::size_t i = 0; i < balls.size(); ++i) EXPECT_TRUE(next.ActiveOverlaySplats(i).empty()) << i;
    env.RunFrames(2);
    next.SpawnSplats(c.GetTransform(), true);
    EXPECT_EQ(next.ActiveOverlaySplats(1).size(), 20u);
    EXPECT_TRUE(next.ActiveOverlaySplats(2).empty());
}

}  // namespace
