// A burst's splats: how many, where, which size, drawn from the seeded generator in the
// documented order, and the hit reported for scoring only while the motor runs.
#include "paint_fixture.h"

#include "gameplay/paint/SplatHitSink.h"

#include <cmath>
#include <ostream>

namespace {

using PaintSplatRulesTest = PaintFixture;

struct ExpectedSplat {
    float dx, dz, yaw, startScale, endScale, duration;
};

// The draws SpawnSplats makes per splat with one pool: the pool, the offset, the turn, then
// (motor on) duration, start, end or (motor off) end, duration.
std::vector<ExpectedSplat> PredictBurst(std::uint32_t seed, int count, bool isMotorOn) {
    SplatRandom r(seed);
    std::vector<ExpectedSplat> out;
    for (int i = 0; i < count; ++i) {
        ExpectedSplat e{};
        (void)r.Index(1);
        // (sx, sz) = (-0.1, 0.1): dx in [-sx, sx], dz in [-sz, sz].
        e.dx = r.Range(0.1f, -0.1f);
        e.dz = r.Range(-0.1f, 0.1f);
        e.yaw = r.Range(0, 360);
        if (isMotorOn) {
            e.duration = r.Range(0.4f, 1.0f);
            e.startScale = r.Range(0.015f, 0.021f);
            e.endScale = r.Range(0.12f, 0.26f);
        } else {
            e.endScale = r.Range(0.12f, 0.26f);
            e.duration = r.Range(0.4f, 1.0f);
            e.startScale = e.endScale;
        }
        out.push_back(e);
    }
    return out;
}

class BurstTable : public PaintSplatRulesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BurstTable, ThirtySplatsAroundTheBallAtTheirDrawnPlacesAndSizes) {
    const bool isMotorOn = GetParam();
    SplatManager& m = CreateManager();
    const engine::Vec3 origin{2.0f, 0.5f, -3.0f};
    PaintBall& ball = AddBall(origin);
    m.SetPaintBalls(balls);
    env.RunFrames(2);  // the manager makes its pools, the pools pre-create their splats

    m.SpawnSplats(ball.GetTransform(), isMotorOn);

    const std::vector<ExpectedSplat> expected = PredictBurst(kSeed, 30, isMotorOn);
    const std::vector<Splat*> active = ActiveSplats(m.ActiveSplatPools());
    ASSERT_EQ(active.size(), 30u);
    EXPECT_EQ(IdleCount(m.ActiveSplatPools()), 70u);
    const float dt = env.engine->GetTime().DeltaTime();
    // The last idle splat is handed out first, so the pool's children run backwards.
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const ExpectedSplat& e = expected[k];
        const engine::Transform& t = active[active.size() - 1 - k]->GetTransform();
        const engine::Vec3 p = t.Position();
        EXPECT_FLOAT_EQ(p.x, origin.x + e.dx) << k;
        EXPECT_FLOAT_EQ(p.z, origin.z + e.dz) << k;
        EXPECT_FLOAT_EQ(p.y, kSplatHeight) << k << ": the splat keeps its own height";
        EXPECT_LE(std::fabs(e.dx), 0.1f);
        const engine::Vec3 forward = t.Forward();
        const engine::Vec3 want = engine::Rotate(engine::Quat::Euler({0, e.yaw, 0}), {0, 0, 1});
        EXPECT_NEAR(forward.x, want.x, 1e-4f) << k;
        EXPECT_NEAR(forward.z, want.z, 1e-4f) << k;
        const float scale = engine::Lerp(e.startScale, e.endScale, engine::Clamp01(dt / e.duration));
        EXPECT_FLOAT_EQ(t.LocalScale().x, scale) << k;
        EXPECT_FLOAT_EQ(t.LocalScale().z, scale) << k;
        if (!isMotorOn) {
            EXPECT_FLOAT_EQ(t.LocalScale().y, e.endScale) << k << ": full size from the start";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MotorOnAndOff, BurstTable, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "MotorOn" : "MotorOff"; });

TEST_F(PaintSplatRulesTest, TheSameSeedSpraysTheSameBurst) {
    std::vector<engine::Vec3> first;
    for (int run = 0; run < 2; ++run) {
        SplatManager& m = CreateManager();
        PaintBall& ball = AddBall({0, 0, 0});
        m.SetPaintBalls({engine::Handle<PaintBall>(&ball)});
        env.RunFrames(2);
        m.SpawnSplats(ball.GetTransform(), true);
        std::vector<engine::Vec3> positions;
        for (Splat* s : ActiveSplats(m.ActiveSplatPools())) positions.push_back(s->GetTransform().Position());
        if (run == 0) {
            first = positions;
        } else {
            EXPECT_EQ(positions, first);
        }
        env.engine->DestroyImmediate(m.GetObject());
    }
}

struct ScoreCase {
    const char* name;
    bool withSink;
    bool isMotorOn;
    std::size_t reports;
    friend void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }
};

class RecordingSink final : public SplatHitSink {
public:
    void IncreaseScore(engine::Vec3 position) override { positions.push_back(position); }
    std::vector<engine::Vec3> positions;
};

class ScoreTable : public PaintSplatRulesTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreTable, OnlyAMotorBurstWithASinkScores) {
    const ScoreCase& c = GetParam();
    RecordingSink sink;
    SplatManager& m = CreateManager();
    if (c.withSink) m.SetLevelManager(&sink);
    const engine::Vec3 origin{1, 0, 1};
    PaintBall& ball = AddBall(origin);
    m.SetPaintBalls(balls);
    m.SpawnSplats(ball.GetTransform(), c.isMotorOn);
    EXPECT_EQ(sink.positions.size(), c.reports);
    EXPECT_EQ(static_cast<std::size_t>(m.ScoreReportCount()), c.reports);
    if (c.reports == 1) {
        EXPECT_EQ(sink.positions[0], origin);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScoreTable,
                         ::testing::Values(ScoreCase{"MotorOn", true, true, 1}, ScoreCase{"MotorOff", true, false, 0},
                                           ScoreCase{"NoSink", false, true, 0},
                                           ScoreCase{"Neither", false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaintSplatRulesTest, SplatsGrowToTheirEndSizeAndGoBackToThePool) {
    SplatManager& m = CreateManager();
    PaintBall& ball = AddBall({0, 0, 0});
    m.SetPaintBalls(balls);
    env.RunFrames(2);
    m.SpawnSplats(ball.GetTransform(), true);
    const std::vector<ExpectedSplat> expected = PredictBurst(kSeed, 30, true);
    const std::vector<Splat*> active = ActiveSplats(m.ActiveSplatPools());
    ASSERT_EQ(active.size(), 30u);

    env.RunFrames(70);  // the longest grow is 1 s, then one fixed step
    EXPECT_TRUE(ActiveSplats(m.ActiveSplatPools()).empty());
    EXPECT_EQ(IdleCount(m.ActiveSplatPools()), 100u);
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_FLOAT_EQ(active[active.size() - 1 - k]->GetTransform().LocalScale().x, expected[k].endScale) << k;
}

// Growth is stepped once at Animate and at the end of every frame; at full size the splat
// waits for the next fixed step, not the one under way, before it goes idle.
TEST_F(PaintSplatRulesTest, AGrownSplatReturnsAfterTheNextFixedStep) {
    engine::Object& object = env.engine->CreateObject("Pool");
    object.SetActive(false);
    SplatPool& pool = object.AddComponent<SplatPool>();
    pool._splatTemplate = Ref("Test/Splat.json");
    pool._numberOfPreCachedSplats = 1;
    object.SetActive(true);
    env.RunFrames(1);
    Splat* splat = pool.GetSplat();
    ASSERT_NE(splat, nullptr);

    const float dt = env.engine->GetTime().DeltaTime();
    splat->Animate(2.5f * dt, {0, 0, 0}, {1, 1, 1});
    EXPECT_TRUE(splat->GetObject().ActiveSelf());
    EXPECT_EQ(pool.IdleCount(), 0u);
    EXPECT_FLOAT_EQ(splat->GetTransform().LocalScale().x, 0.4f);
    env.RunFrames(1);  // end of frame: 0.8
    EXPECT_FLOAT_EQ(splat->GetTransform().LocalScale().x, 0.8f);
    env.RunFrames(1);  // end of frame: full size, now waiting for a fixed step
    EXPECT_FLOAT_EQ(splat->GetTransform().LocalScale().x, 1.0f);
    EXPECT_TRUE(splat->GetObject().ActiveSelf());
    const std::uint64_t stepAtFullSize = env.engine->GetTime().FixedStepCount();
    while (env.engine->GetTime().FixedStepCount() == stepAtFullSize) {
        EXPECT_TRUE(splat->GetObject().ActiveSelf());
        env.RunFrames(1);
    }
    EXPECT_FALSE(splat->GetObject().ActiveSelf());
    EXPECT_EQ(pool.IdleCount(), 1u);
    EXPECT_EQ(pool.GetSplat(), splat);
}

}  // namespace
