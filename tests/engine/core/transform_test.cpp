// Quaternion maths and the transform hierarchy.
#include "core_probe.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace core_test {
namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kTolerance = 1e-4f;

void ExpectNear(Vec3 actual, Vec3 expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// q and -q are the same rotation.
void ExpectSameRotation(Quat a, Quat b) {
    // For unit quaternions this is the cosine of half the angle between the rotations, and its
    // absolute value hides the sign. The cosine is flat near 1, so a tolerance of 0.0001 admits a
    // difference of about 1.6 degrees.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::abs(dot), 1.0f, kTolerance)
        << a.x << "," << a.y << "," << a.z << "," << a.w << " vs " << b.x << "," << b.y << "," << b.z << "," << b.w;
}

// Quat::AxisAngle takes radians while Quat::Euler takes degrees.
constexpr float kRad = 3.14159265358979f / 180.0f;

TEST(MathTest, EulerAppliesRollThenPitchThenYaw) {
    const Vec3 angles{30, 45, 60};
    const Quat q = Quat::Euler(angles);
    const Vec3 v{0.3f, -1.2f, 2.0f};
    // The innermost call acts first: roll 60 about z, then pitch 30 about x, then yaw 45 about y.
    const Vec3 stepwise = engine::Rotate(Quat::AxisAngle({0, 1, 0}, 45 * kRad),
                                         engine::Rotate(Quat::AxisAngle({1, 0, 0}, 30 * kRad),
                                                        engine::Rotate(Quat::AxisAngle({0, 0, 1}, 60 * kRad), v)));
    ExpectNear(engine::Rotate(q, v), stepwise);
}

// Three quarter turns fix the sign of each angle: yaw takes +z to +x, pitch takes +z to -y, which
// tips forward down, and roll takes +x to +y.
TEST(MathTest, YawTurnsForwardTowardsRight) {
    ExpectNear(engine::Rotate(Quat::Euler({0, 90, 0}), {0, 0, 1}), {1, 0, 0});
    ExpectNear(engine::Rotate(Quat::Euler({90, 0, 0}), {0, 0, 1}), {0, -1, 0});
    ExpectNear(engine::Rotate(Quat::Euler({0, 0, 90}), {1, 0, 0}), {0, 1, 0});
}

TEST(MathTest, ToEulerInvertsEulerIntoZeroTo360) {
    struct Case {
        Vec3 in;
        Vec3 out;
    };
    // Negative inputs come back one full turn higher, -10 as 350. ExpectNear does not wrap, so
    // 359.9999 in place of 0 would fail.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{10, 20, 30}, {10, 20, 30}},     {{-10, -20, -30}, {350, 340, 330}},
        {{45, 180, 90}, {45, 180, 90}}, {{80, 300, 200}, {80, 300, 200}}, {{0, 359, 0}, {0, 359, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 back = engine::ToEuler(Quat::Euler(c.in));
        ExpectNear(back, c.out, "round trip");
    }
}

TEST(MathTest, ToEulerAtGimbalLockStillGivesTheSameRotation) {
    // At a pitch of 90 or -90 yaw and roll turn about the same line, so many triples describe one
    // rotation. The angles may therefore differ from the input, and only the rotations are
    // compared.
    for (const Vec3 angles : {Vec3{90, 30, 20}, Vec3{-90, 10, 70}, Vec3{90, 0, 0}}) {
        const Quat q = Quat::Euler(angles);
        ExpectSameRotation(Quat::Euler(engine::ToEuler(q)), q);
    }
}

TEST(MathTest, InverseSlerpAndNormalise) {
    const Quat q = Quat::Euler({12, 34, 56});
    ExpectSameRotation(engine::Inverse(q) * q, Quat::Identity());
    ExpectSameRotation(engine::Slerp(Quat::Identity(), q, 0), Quat::Identity());
    ExpectSameRotation(engine::Slerp(Quat::Identity(), q, 1), q);
    const Quat half = engine::Slerp(Quat::Identity(), Quat::Euler({0, 90, 0}), 0.5f);
    ExpectSameRotation(half, Quat::Euler({0, 45, 0}));
    // The shorter way round, even when the end is given as -q.
    const Quat negated{-q.x, -q.y, -q.z, -q.w};
    // Here q has a positive w, so the identity and -q have a negative dot product; without
    // flipping one end's sign the blend would go the long way round and its midpoint would differ.
    ExpectSameRotation(engine::Slerp(Quat::Identity(), negated, 0.5f), engine::Slerp(Quat::Identity(), q, 0.5f));
    const Quat zero{0, 0, 0, 0};
    // Dividing by a length of zero would give NaN; the fallback is exactly the identity, so == is
    // enough.
    EXPECT_EQ(engine::Normalized(zero), Quat::Identity());
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldValuesComposeThroughTheHierarchy) {
    engine::Object& parent = Make("Parent");
    engine::Object& child = Make("Child", &parent);
    engine::Transform& p = parent.GetTransform();
    engine::Transform& c = child.GetTransform();
    p.SetLocalPosition({1, 0, 0});
    p.SetLocalEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({1, 0, 0});
    c.SetLocalEulerAngles({0, 90, 0});

    // The child's offset is scaled, turned, then moved: (1,0,0) becomes (2,0,0), yaw 90 makes it
    // (0,0,-2), and the parent's position gives (1,0,-2).
    ExpectNear(c.Position(), {1, 0, -2});
    ExpectNear(c.EulerAngles(), {0, 180, 0});
    ExpectNear(c.LossyScale(), {2, 2, 2});
    ExpectNear(c.Forward(), {0, 0, -1});
    ExpectNear(c.TransformPoint({0, 0, 1}), {1, 0, -4});
    ExpectNear(c.InverseTransformPoint(c.TransformPoint({0.5f, -3, 7})), {0.5f, -3, 7});

    c.SetPosition({5, 5, 5});
    ExpectNear(c.Position(), {5, 5, 5});
    c.SetRotation(Quat::Euler({0, 30, 0}));
    ExpectNear(c.EulerAngles(), {0, 30, 0});
    // A world yaw of 30 under a parent turned by 90 needs a local yaw of -60, read back as 300.
    ExpectNear(c.LocalEulerAngles(), {0, 300, 0});
    EXPECT_EQ(c.Parent(), &p);
    EXPECT_EQ(p.Parent(), nullptr);
}

TEST_F(TransformTest, SetParentKeepsWorldValuesOrLocalOnesAsAsked) {
    engine::Object& parent = Make("Parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 4, 1});

    engine::Object& kept = Make("Kept");
    kept.GetTransform().SetLocalPosition({1, 2, 3});
    kept.GetTransform().SetLocalEulerAngles({0, 45, 0});
    kept.SetParent(&parent, true);
    ExpectNear(kept.GetTransform().Position(), {1, 2, 3});
    ExpectNear(kept.GetTransform().EulerAngles(), {0, 45, 0});
    // World scale is the product along each axis, so the kept object now holds a local scale of
    // (0.5, 0.25, 1) against the parent's (2, 4, 1).
    ExpectNear(kept.GetTransform().LossyScale(), {1, 1, 1});
    kept.SetParent(nullptr, true);
    ExpectNear(kept.GetTransform().LocalPosition(), {1, 2, 3});

    engine::Object& local = Make("Local");
    local.GetTransform().SetLocalPosition({1, 0, 0});
    local.SetParent(&parent, false);
    ExpectNear(local.GetTransform().LocalPosition(), {1, 0, 0});
    ExpectNear(local.GetTransform().Position(), {10, 0, -2});
}

TEST_F(TransformTest, ZeroScaleInvertsToZeroInsteadOfInfinity) {
    engine::Object& flat = Make("Flat");
    flat.GetTransform().SetLocalScale({0, 1, 1});
    // Undoing the scale divides by it, and 3 / 0 would be infinite. The flattened axis yields 0,
    // while y and z divide by 1 and stay as they are.
    const Vec3 local = flat.GetTransform().InverseTransformPoint({3, 2, 1});
    ExpectNear(local, {0, 2, 1});
}

TEST_F(TransformTest, ParentingIntoItsOwnSubtreeIsRefused) {
    engine::MemoryLogSink sink;
    engine::Object& root = Make("Root");
    engine::Object& child = Make("Child", &root);
    engine::Object& grandchild = Make("Grandchild", &child);
    // Either call would close a loop of parents, and a walk to the root such as ChainPoint would
    // not end. Self-parenting is refused with the same message, hence a count of 2.
    root.SetParent(&grandchild);
    root.SetParent(&root);
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_EQ(grandchild.Parent(), &child);
    EXPECT_EQ(sink.Count("own descendant"), 2);
}


// The uncached world values, walking the chain with the same operations as the transform.
Vec3 ChainPoint(const engine::Transform& t, Vec3 local) {
    // Carries the point from this transform's space into its parent's, then recurses until there
    // is no parent. Float results depend on the order of operations, so the bitwise checks allow
    // no other grouping.
    const Vec3 inParent = t.LocalPosition() + engine::Rotate(t.LocalRotation(), engine::Scale(t.LocalScale(), local));
    return t.Parent() ? ChainPoint(*t.Parent(), inParent) : inParent;
}
// The parent goes on the left and each product is normalised, but a root's rotation is returned as
// stored. Leaving out or adding a normalisation could change the last bits and break the bitwise
// checks.
Quat ChainRotation(const engine::Transform& t) {
    return t.Parent() ? engine::Normalized(ChainRotation(*t.Parent()) * t.LocalRotation()) : t.LocalRotation();
}
// Multiplies axis by axis and ignores the rotations in between, so under a turned parent with
// uneven scale it is not the real stretch.
Vec3 ChainScale(const engine::Transform& t) {
    return t.Parent() ? engine::Scale(ChainScale(*t.Parent()), t.LocalScale()) : t.LocalScale();
}

// Stricter than ==: 0.0 and -0.0 differ here. It also reads padding, so T must have none, or equal
// values could compare unequal.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Cached reads must be bit for bit what an uncached read gives at that moment.
void ExpectFresh(const engine::Transform& t, const char* what) {
    // Starts at the parent with the local position. ChainPoint(t, zero) would add a turned zero
    // vector first, which can flip the sign of a zero and fail the bitwise check.
    const Vec3 position = t.Parent() ? ChainPoint(*t.Parent(), t.LocalPosition()) : t.LocalPosition();
    EXPECT_TRUE(SameBits(t.Position(), position)) << what << " position of " << t.GetObject().Name();
    EXPECT_TRUE(SameBits(t.Rotation(), ChainRotation(t))) << what << " rotation of " << t.GetObject().Name();
    EXPECT_TRUE(SameBits(t.LossyScale(), ChainScale(t))) << what << " scale of " << t.GetObject().Name();
    EXPECT_TRUE(SameBits(t.TransformPoint({0.3f, -1.7f, 2.9f}), ChainPoint(t, {0.3f, -1.7f, 2.9f})))
        << what << " point of " << t.GetObject().Name();
}

TEST_F(TransformTest, CachedValuesFollowAChangeAtTheRootOfADeepChain) {
    std::vector<engine::Object*> chain{&Make("Link0")};
    for (int i = 1; i < 12; ++i) {
        engine::Object& link = Make("Link" + std::to_string(i), chain.back());
        link.GetTransform().SetLocalPosition({0.5f * static_cast<float>(i), 1.25f, -0.75f});
        link.GetTransform().SetLocalEulerAngles({7.0f * static_cast<float>(i), 13.0f, -3.0f});
        link.GetTransform().SetLocalScale({1.1f, 0.9f, 1.05f});
        chain.push_back(&link);
    }
    engine::Transform& root = chain.front()->GetTransform();
    const engine::Transform& leaf = chain.back()->GetTransform();
    // Reading each link fills its cached values, so that the changes below have something to make
    // stale.
    for (engine::Object* link : chain) ExpectFresh(link->GetTransform(), "built");
    const Vec3 before = leaf.Position();
    const std::uint32_t version = leaf.Version();

    struct Change {
        const char* what;
        void (*apply)(engine::Transform&);
    };
    // The changes pile up on the same root and touch nothing else, so the leaf must learn of them
    // through eleven levels of parents.
    const Change changes[] = {
        {"moved", [](engine::Transform& t) { t.SetLocalPosition({3, -2, 8}); }},
        {"turned", [](engine::Transform& t) { t.SetLocalEulerAngles({0, 71, 12}); }},
        {"scaled unevenly", [](engine::Transform& t) { t.SetLocalScale({2, 0.5f, 3}); }},
        {"set in world", [](engine::Transform& t) { t.SetPosition({-1, 4, 0.25f}); }},
    };
    for (const Change& change : changes) {
        change.apply(root);
        EXPECT_NE(leaf.Version(), version) << change.what;
        ExpectFresh(leaf, change.what);  // the leaf first: it refreshes its ancestors on the way
        for (engine::Object* link : chain) ExpectFresh(link->GetTransform(), change.what);
    }
    EXPECT_FALSE(SameBits(leaf.Position(), before));
}

TEST_F(TransformTest, NonUniformScaleUnderARotatedParentMatchesTheUncachedChain) {
    engine::Object& parent = Make("Parent");
    engine::Object& child = Make("Child", &parent);
    parent.GetTransform().SetLocalEulerAngles({30, 45, 0});
    parent.GetTransform().SetLocalScale({2, 1, 0.5f});
    child.GetTransform().SetLocalPosition({1, 1, 1});
    child.GetTransform().SetLocalEulerAngles({0, 0, 90});
    child.GetTransform().SetLocalScale({1, 3, 1});
    ExpectFresh(child.GetTransform(), "scaled");
    ExpectNear(child.GetTransform().LossyScale(), {2, 3, 0.5f});
    const Vec3 world = child.GetTransform().TransformPoint({0.25f, -2, 4});
    // The child's roll of 90 lays its x along the parent's y, so the true stretch of its first two
    // axes is 1 and 6, not the 2 and 3 of LossyScale. Dividing by LossyScale would therefore miss
    // the starting point.
    ExpectNear(child.GetTransform().InverseTransformPoint(world), {0.25f, -2, 4});

    // A zero axis keeps the cache finite and the inverse at zero.
    parent.GetTransform().SetLocalScale({2, 0, 0.5f});
    ExpectFresh(child.GetTransform(), "flattened");
    EXPECT_EQ(child.GetTransform().LossyScale().y, 0.0f);
}

TEST_F(TransformTest, ReparentingRefreshesTheMovedSubtree) {
    engine::Object& from = Make("From");
    engine::Object& to = Make("To");
    from.GetTransform().SetLocalPosition({1, 2, 3});
    from.GetTransform().SetLocalEulerAngles({0, 30, 0});
    to.GetTransform().SetLocalPosition({-5, 0, 2});
    to.GetTransform().SetLocalEulerAngles({10, -60, 5});
    to.GetTransform().SetLocalScale({2, 1, 3});

    for (const bool keepWorld : {true, false}) {
        const char* what = keepWorld ? "keep world" : "keep local";
        engine::Object& moved = Make(std::string("Moved ") + what, &from);
        engine::Object& below = Make("Below", &moved);
        moved.GetTransform().SetLocalPosition({0, 1, 0});
        below.GetTransform().SetLocalPosition({0, 0, 2});
        const Vec3 movedWorld = moved.GetTransform().Position();
        const Vec3 belowLocal = below.GetTransform().LocalPosition();
        ExpectFresh(below.GetTransform(), what);  // both cached under the old parent
        const std::uint32_t version = below.GetTransform().Version();

        moved.SetParent(&to, keepWorld);
        // The child's own parent and local values stay the same, yet its version must change
        // because the object above it was moved, even when the world pose is kept.
        EXPECT_NE(below.GetTransform().Version(), version) << what;
        ExpectFresh(below.GetTransform(), what);
        ExpectFresh(moved.GetTransform(), what);
        EXPECT_EQ(below.GetTransform().LocalPosition(), belowLocal) << what;
        if (keepWorld)
            ExpectNear(moved.GetTransform().Position(), movedWorld, what);
        else
            ExpectNear(moved.GetTransform().LocalPosition(), {0, 1, 0}, what);

        moved.SetParent(nullptr, keepWorld);
        ExpectFresh(below.GetTransform(), what);
    }
}

TEST_F(TransformTest, VersionChangesOnlyWithTheWorldPose) {
    engine::Object& parent = Make("Parent");
    engine::Object& child = Make("Child", &parent);
    engine::Object& sibling = Make("Sibling", &parent);
    const engine::Transform& c = child.GetTransform();
    (void)c.Position();
    const std::uint32_t version = c.Version();
    (void)c.Rotation();
    (void)parent.GetTransform().Position();
    sibling.GetTransform().SetLocalPosition({4, 4, 4});
    EXPECT_EQ(c.Version(), version);  // reads and a sibling's move leave it
    // No setter runs on the child; the parent's turn alone must reach its version.
    parent.GetTransform().SetLocalRotation(Quat::Euler({0, 10, 0}));
    EXPECT_NE(c.Version(), version);
}

}  // namespace
}  // namespace core_test
