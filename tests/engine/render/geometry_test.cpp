// Mesh builders and matrices: CPU only.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Matrix.h"
#include "engine/render/MeshBuilders.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {
using engine::MeshData;
using engine::Vec3;
namespace mb = engine::mesh_builders;

// One row of the builder table. The label is what gtest prints for the parameter and also becomes
// the suffix of the test name, so it has to be unique and made of letters, digits or underscores.
struct BuilderCase {
    const char* label;
    // A callable rather than a finished mesh, so the builder runs inside the test body and not
    // while the suite is being registered.
    std::function<MeshData()> build;
    std::size_t triangles;  // 0: not checked
    friend void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.label; }
};

class MeshBuilderTest : public ::testing::TestWithParam<BuilderCase> {};

// Runs once per row of the table below. Winding is judged against the mesh's own vertex normals,
// so the test needs no knowledge of the shape.
TEST_P(MeshBuilderTest, IndicesValidNormalsUnitAndWindingFacesOutwards) {
    const MeshData mesh = GetParam().build();
    ASSERT_FALSE(mesh.vertices.empty());
    // Fatal, because the loop below reads indices in threes and a leftover one or two would send
    // it past the end.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    if (GetParam().triangles != 0) {
        EXPECT_EQ(mesh.TriangleCount(), GetParam().triangles);
    }
    for (const auto& v : mesh.vertices) EXPECT_NEAR(engine::Length(v.normal), 1, 1e-4);
    // Counted over the whole mesh, so a builder with reversed winding gives one failure with a
    // total instead of one per triangle.
    int wrong = 0, degenerate = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        // The cross product points to the side from which a, b, c run counter-clockwise, and its
        // length is twice the triangle's area. With a at the origin, b at (0, 0, 1) and c at (1,
        // 0, 0) it is (0, 1, 0), facing up.
        const Vec3 face = engine::Cross(b.position - a.position, c.position - a.position);
        // A triangle with practically no area has no direction to compare, so it is counted apart
        // and kept out of the winding check.
        if (engine::Length(face) < 1e-9f) {
            ++degenerate;
            continue;
        }
        // Smooth normals differ from corner to corner, so their sum stands for the outward
        // direction. Only the sign matters, hence no normalising; a face at right angles to the
        // sum counts as wrong too.
        if (engine::Dot(face, a.normal + b.normal + c.normal) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(degenerate, 0);
}

// The counts follow from the arguments: 3 x 3 plane cells of two triangles make 18; the sphere's
// 12 x 8 x 2 = 192 loses one triangle per segment at each pole, leaving 168; the cylinder has 20
// around the side and 10 on each cap. In the last row the second and third arguments are equal,
// which leaves no straight wall, and a zero-height strip there would show up as degenerate.
INSTANTIATE_TEST_SUITE_P(
    Builders, MeshBuilderTest,
    ::testing::Values(BuilderCase{"Box", [] { return mb::Box({1, 2, 3}); }, 12},
                      BuilderCase{"Plane", [] { return mb::Plane(4, 6, 3); }, 18},
                      BuilderCase{"Quad", [] { return mb::Quad(); }, 2},
                      BuilderCase{"Sphere", [] { return mb::Sphere(0.5f, 12, 8); }, 12 * 8 * 2 - 24},
                      BuilderCase{"Cylinder", [] { return mb::Cylinder(0.5f, 2, 10); }, 40},
                      BuilderCase{"RoundedTile", [] { return mb::RoundedTile(4, 0.3f, 0.1f, 3); }, 0},
                      BuilderCase{"RoundedTileNoSide", [] { return mb::RoundedTile(4, 0.1f, 0.1f, 2); }, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(MeshBuilderShapeTest, RoundedTileTopIsFlatAtZeroAndBoundedBySize) {
    const MeshData tile = mb::RoundedTile(4, 0.3f, 0.1f, 3);
    // Each starts beyond any real coordinate on the far side, so the first vertex replaces it.
    float top = -1e9f, bottom = 1e9f, extent = 0;
    for (const auto& v : tile.vertices) {
        top = std::max(top, v.position.y);
        bottom = std::min(bottom, v.position.y);
        extent = std::max({extent, std::abs(v.position.x), std::abs(v.position.z)});
    }
    EXPECT_NEAR(top, 0, 1e-5);
    EXPECT_NEAR(bottom, -0.3f, 1e-5);
    // The tile is centred on the origin, so a size of 4 reaches 2 to each side.
    EXPECT_NEAR(extent, 2, 1e-5);
}

TEST(MatrixTest, ViewLooksAlongForwardAndPerspectiveMapsTheClipRange) {
    // The camera stands 5 behind the origin and, unrotated, looks along world +z, so the origin
    // ends up 5 in front of it.
    const engine::Mat4 view = engine::ViewMatrix({0, 0, -5}, engine::Quat::Identity());
    const Vec3 ahead = engine::TransformPoint(view, {0, 0, 0});
    EXPECT_NEAR(ahead.z, -5, 1e-5);  // GL view space looks down -z
    const engine::Mat4 proj = engine::Mat4::Perspective(60, 1, 1, 100);
    // Near is 1 and far is 100, which land on -1 and 1. The far point only gets there if
    // TransformPoint divides by w: its clip z is 100 and its w is 100.
    EXPECT_NEAR(engine::TransformPoint(proj, {0, 0, -1}).z, -1, 1e-4);
    EXPECT_NEAR(engine::TransformPoint(proj, {0, 0, -100}).z, 1, 1e-4);
    // Right stays right, up stays up.
    const Vec3 right = engine::TransformPoint(proj * view, {1, 0, 0});
    // Half a turn about y would also flip z, but would send x to the left. The signs of x and y
    // rule that out.
    const Vec3 up = engine::TransformPoint(proj * view, {0, 1, 0});
    EXPECT_GT(right.x, 0);
    EXPECT_GT(up.y, 0);
}

TEST(MatrixTest, FrustumKeepsWhatIsInViewOnly) {
    const engine::Mat4 vp = engine::Mat4::Perspective(60, 1, 0.3f, 100) * engine::ViewMatrix({}, engine::Quat::Identity());
    const auto frustum = engine::Frustum::FromViewProjection(vp);
    // The second argument is the sphere's radius. The view looks along +z, so this one is ahead,
    // the next behind, the third past the far plane at 100 and the fourth far to the side.
    EXPECT_TRUE(frustum.Overlaps({0, 0, 10}, 1));
    EXPECT_FALSE(frustum.Overlaps({0, 0, -10}, 1));
    EXPECT_FALSE(frustum.Overlaps({0, 0, 200}, 1));
    EXPECT_FALSE(frustum.Overlaps({50, 0, 10}, 1));
    // Half of 60 degrees gives a half-width of 10 * tan(30) = 5.77 at this depth. The centre is
    // 0.73 beyond that, about 0.63 from the slanted side plane, which is less than the radius of
    // 1.
    EXPECT_TRUE(frustum.Overlaps({6.5f, 0, 10}, 1));  // just past the edge, the sphere reaches in
}

TEST(MatrixTest, NormalMatrixUndoesNonUniformScale) {
    const engine::Mat4 m = engine::Mat4::Trs({}, engine::Quat::Identity(), {2, 1, 1});
    const auto n = engine::NormalMatrix(m);
    // A 45-degree normal on a surface stretched along x tilts towards y.
    const Vec3 in{1, 1, 0};
    // The nine values are stored column by column, so n[0] and n[3] form the first row. The z
    // terms drop out as the input's z is 0. With x scaled by 2 the normal (1, 1, 0) goes to the
    // direction (0.5, 1, 0); the plain model matrix would give (2, 1, 0).
    const Vec3 out{n[0] * in.x + n[3] * in.y, n[1] * in.x + n[4] * in.y, 0};
    EXPECT_LT(out.x, out.y);
}

TEST(MatrixTest, WorldMatrixMatchesTheTransformHierarchy) {
    engine::Engine engine;
    engine::Object& parent = engine.CreateObject("Parent");
    parent.GetTransform().SetLocalPosition({1, 2, 3});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    // Scale applies before the turn and the move, so the child's local x of 1 puts it 2 units from
    // the parent. Another order would give a different point.
    parent.GetTransform().SetLocalScale({2, 2, 2});
    engine::Object& child = engine.CreateObject("Child", &parent);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    const engine::Mat4 world = engine::WorldMatrix(child.GetTransform());
    // The zero point tests the translation alone; the other two bring in rotation and scale.
    for (const Vec3 local : {Vec3{}, Vec3{0.5f, 0, 0}, Vec3{0, 1, -1}}) {
        const Vec3 expected = child.GetTransform().TransformPoint(local);
        const Vec3 actual = engine::TransformPoint(world, local);
        EXPECT_NEAR(actual.x, expected.x, 1e-4);
        EXPECT_NEAR(actual.y, expected.y, 1e-4);
        EXPECT_NEAR(actual.z, expected.z, 1e-4);
    }
}

// The renderer's cached matrix is the uncached product, bit for bit, after every kind of change.
TEST(MatrixTest, CachedLocalToWorldFollowsTheHierarchy) {
    engine::Engine engine;
    engine::Object& root = engine.CreateObject("Root");
    engine::Object& other = engine.CreateObject("Other");
    engine::Object& parent = engine.CreateObject("Parent", &root);
    engine::Object& child = engine.CreateObject("Child", &parent);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    const auto& renderer = child.AddComponent<engine::MeshRenderer>();
    // Turned, so that moving the parent under it later really changes the child's world matrix.
    other.GetTransform().SetLocalEulerAngles({0, 45, 0});

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes pile up in this order on the same objects. The first entry checks the matrix as
    // first computed, and each later one would expose a cached value left over from the step
    // before.
    const Change changes[] = {
        {"nothing", [] {}},
        {"root moved", [&] { root.GetTransform().SetLocalPosition({3, -1, 2}); }},
        {"parent scaled unevenly", [&] { parent.GetTransform().SetLocalScale({2, 0.5f, 1}); }},
        {"root turned", [&] { root.GetTransform().SetLocalEulerAngles({10, 20, 30}); }},
        {"reparented keeping local", [&] { parent.SetParent(&other, false); }},
        {"own rotation", [&] { child.GetTransform().SetRotation(engine::Quat::Euler({0, 0, 90})); }},
    };
    for (const Change& change : changes) {
        change.apply();
        const engine::Mat4 expected = engine::WorldMatrix(child.GetTransform());
        EXPECT_EQ(renderer.LocalToWorld().m, expected.m) << change.what;
    }
}

}  // namespace
