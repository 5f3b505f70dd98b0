// Splat pools: pre-created splats, the last idle one handed out, growth by one when empty,
// pools made once per manager, bad templates, and no allocation per burst once warm.
#include "paint_fixture.h"

#include "support/CountingAllocator.h"

namespace {

using PaintPoolTest = PaintFixture;

// The object stays inactive until the template and the count are set, so the pool does not go
// active half configured. It owns the returned pool, and no splat exists until a frame has run.
SplatPool& MakePool(engine::Engine& engine, const engine::TemplateRef& splat, int preCached) {
    engine::Object& object = engine.CreateObject("Pool");
    object.SetActive(false);
    SplatPool& pool = object.AddComponent<SplatPool>();
    pool._splatTemplate = splat;
    pool._numberOfPreCachedSplats = preCached;
    object.SetActive(true);
    return pool;
}

// The next level's manager and pools take the lists of the last ones: a manager sizes a list
// per ball without allocating, and starts with every list empty.
TEST_F(PaintPoolTest, AManagerAndAPoolMadeAfterOthersWentTakeTheirListsEmptyAndRoomy) {
    // Default handles will do, since the test is about list sizes: 50 first and 40 later, so the
    // second manager fits into what the first one left.
    const std::vector<engine::Handle<PaintBall>> someBalls(50);
    SplatManager& first = CreateManager();
    first.SetPaintBalls(someBalls);
    SplatPool& firstPool = MakePool(*env.engine, Ref("Test/Splat.json"), 7);
    env.RunFrames(1);
    // Immediate, because both owners have to be gone and their lists given up before the next pair
    // is made.
    env.engine->DestroyImmediate(first.GetObject());
    env.engine->DestroyImmediate(firstPool.GetObject());

    SplatManager& next = CreateManager();
    SplatPool& nextPool = MakePool(*env.engine, Ref("Test/Splat.json"), 7);
    // No frame has run since this pool was made, so it holds no splat yet, but its list already
    // has room for the seven to come.
    EXPECT_EQ(nextPool.IdleCount(), 0u);
    EXPECT_GE(nextPool.IdleSplats().capacity(), 7u);
    // Built outside the scope, or the vector's own allocation would be counted.
    const std::vector<engine::Handle<PaintBall>> fewerBalls(40);
    {
        test::AllocationScope scope;
        next.SetPaintBalls(fewerBalls);
        EXPECT_EQ(scope.Count(), 0u);
    }
    EXPECT_EQ(next.PaintBalls().size(), 40u);
    // Runs to 50 although 40 balls are set: indices 40 to 49, in use under the first manager, must
    // still be readable and empty.
    for (std::size_t i = 0; i < 50; ++i) EXPECT_TRUE(next.ActiveOverlaySplats(i).empty()) << i;
}

TEST_F(PaintPoolTest, APoolPreCreatesInactiveIdleSplatsBeforeItsFirstTick) {
    SplatPool& pool = MakePool(*env.engine, Ref("Test/Splat.json"), 7);
    EXPECT_EQ(pool.IdleCount(), 0u);
    env.RunFrames(1);
    EXPECT_EQ(pool.IdleCount(), 7u);
    EXPECT_EQ(pool.CreatedCount(), 7u);
    for (const auto& s : pool.IdleSplats()) {
        EXPECT_FALSE(s->GetObject().ActiveSelf());
        EXPECT_EQ(s->GetSplatPool(), &pool);
        EXPECT_EQ(s->GetObject().Parent(), &pool.GetObject());
    }
}

TEST_F(PaintPoolTest, AnEmptyPoolGrowsByOnePerRequestAndHandsOutTheLastIdleSplat) {
    SplatPool& pool = MakePool(*env.engine, Ref("Test/Splat.json"), 2);
    env.RunFrames(1);
    Splat* last = pool.IdleSplats().back().Get();
    EXPECT_EQ(pool.GetSplat(), last);
    EXPECT_EQ(pool.GetSplat(), last) << "getting does not take it out";
    // GetSplat just looks at the end of the list; RemoveSplat takes the splat out and activates
    // it. A caller that leaves it out is handed the same splat again.
    pool.RemoveSplat(*last);
    EXPECT_TRUE(last->GetObject().ActiveSelf());
    Splat* first = pool.GetSplat();
    pool.RemoveSplat(*first);
    ASSERT_EQ(pool.IdleCount(), 0u);

    // Each round starts with an empty list, so the request makes one splat: the created count goes
    // 3, 4, 5 with one idle. Removing it empties the list for the next round.
    for (std::size_t extra = 1; extra <= 3; ++extra) {
        Splat* grown = pool.GetSplat();
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(pool.CreatedCount(), 2 + extra);
        EXPECT_EQ(pool.IdleCount(), 1u);
        EXPECT_EQ(grown, pool.IdleSplats().back().Get());
        pool.RemoveSplat(*grown);
    }
    // The counterpart of RemoveSplat: the splat is deactivated and goes back on the list, which is
    // empty here, so the next request has to return it.
    pool.AddSplat(*first);
    EXPECT_FALSE(first->GetObject().ActiveSelf());
    EXPECT_EQ(pool.GetSplat(), first);
}

TEST_F(PaintPoolTest, AnExhaustedPoolStillServesAFullBurst) {
    WritePool("Test/TinyPool.json", "Test/Splat.json", 5);
    SplatManager& m = CreateManager([&](SplatManager& s) { s._splatPools = {Ref("Test/TinyPool.json")}; });
    PaintBall& ball = AddBall({0, 0, 0});
    m.SetPaintBalls(balls);
    env.RunFrames(2);
    m.SpawnSplats(ball.GetTransform(), true);
    // The 5 pre-created splats and 25 made on request give the 30 of a burst. A created count of
    // exactly 30 shows that nothing is made beyond the need.
    EXPECT_EQ(ActiveSplats(m.ActiveSplatPools()).size(), 30u);
    EXPECT_EQ(m.ActiveSplatPools()[0]->CreatedCount(), 30u);
}

TEST_F(PaintPoolTest, ABurstBeforeTheFirstTickMakesThePoolsOnce) {
    SplatManager& m = CreateManager([&](SplatManager& s) {
        // The same template listed twice gives two separate pools. With the one overlay pool they
        // are the three children counted at the end; a second set would make six.
        s._splatPools = {Ref("Test/SplatPool.json"), Ref("Test/SplatPool.json")};
    });
    PaintBall& ball = AddBall({0, 0, 0});
    m.SetPaintBalls(balls);
    m.SpawnSplats(ball.GetTransform(), false);  // as the level builder does for start balls
    ASSERT_EQ(m.ActiveSplatPools().size(), 2u);
    ASSERT_EQ(m.ActiveOverlaySplatPools().size(), 1u);
    EXPECT_EQ(ActiveSplats(m.ActiveSplatPools()).size(), 30u) << "made on demand, the pools being new";
    env.RunFrames(3);
    EXPECT_EQ(m.ActiveSplatPools().size(), 2u);
    EXPECT_EQ(m.GetObject().Children().size(), 3u) << "the first tick makes no second set";
}

TEST_F(PaintPoolTest, TemplatesThatAreNoPoolOrMakeNoSplatAreLoggedAndSkipped) {
    WriteTemplate("Test/NotAPool.json", R"({"name": "Nothing"})");
    WriteTemplate("Test/NotASplat.json", R"({"name": "Nothing"})");
    WritePool("Test/BadPool.json", "Test/NotASplat.json", 3);
    SplatManager& m = CreateManager([&](SplatManager& s) {
        // The first template yields no pool and is dropped. The second yields a pool that cannot
        // make a splat, so it stays in the list but empty, which leaves one pool.
        s._splatPools = {Ref("Test/NotAPool.json"), Ref("Test/BadPool.json")};
        s._overlaySplatPools = {};
    });
    PaintBall& a = AddBall({0, 0, 0});
    AddBall({0.2f, 0, 0});
    m.SetPaintBalls(balls);
    env.RunFrames(2);
    // Cleared after the pre-creation, so the count below covers the two bursts alone.
    env.log.Clear();
    m.SpawnSplats(a.GetTransform(), true);
    m.SpawnSplats(a.GetTransform(), true);
    EXPECT_EQ(m.ActiveSplatPools().size(), 1u);
    EXPECT_EQ(ActiveSplats(m.ActiveSplatPools()).size(), 0u);
    EXPECT_TRUE(m.ActiveOverlaySplats(1).empty());
    EXPECT_EQ(env.log.Count("makes no Splat"), 0) << "told once, at the pre-creation";
    EXPECT_EQ(m.SpawnCount(), 2);
}

TEST_F(PaintPoolTest, ABurstAndItsAnimationAllocateNothingOnceWarm) {
    SplatManager& m = CreateManager();
    std::vector<PaintBall*> row;
    for (int i = 0; i < 8; ++i) row.push_back(&AddBall({0.3f * static_cast<float>(i), 0, 0}));
    m.SetPaintBalls(balls);
    env.RunFrames(2);
    // Warm-up: a burst with a ring, its clearing, and every routine and list at size.
    // The car deactivates every ball it bursts, so no ball is ringed twice.
    const auto burst = [&](PaintBall& ball) {
        m.SpawnSplats(ball.GetTransform(), true);
        ball.GetObject().SetActive(false);
    };
    burst(*row[0]);
    burst(*row[1]);
    env.RunFrames(80);

    test::AllocationScope scope;
    for (int i = 2; i < 8; ++i) {
        burst(*row[static_cast<std::size_t>(i)]);
        env.RunFrames(25);  // at most three bursts (90 splats) alive at once: the pool of 100 suffices
    }
    // The last splats must finish and go idle inside the scope, so that their return is measured
    // too.
    env.RunFrames(80);
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_TRUE(ActiveSplats(m.ActiveSplatPools()).empty());
    EXPECT_EQ(m.ActiveSplatPools()[0]->CreatedCount(), 100u) << "no growth: the burst fitted the pool";
}

}  // namespace
