// The renderer's meshes by description: a description asked for again is the same mesh and
// allocates nothing; once enough meshes nobody holds are kept, a new description takes over
// the least recently asked for in place (no allocation, the same geometry as a fresh build),
// and a mesh someone holds is never taken.
#include "render_fixture.h"

#include "engine/render/MeshDescription.h"
#include "support/CountingAllocator.h"

namespace render_test {
namespace {

engine::MeshDescription Sphere(float radius, int segments = 16) {
    engine::MeshDescription d;
    d.shape = engine::MeshShape::Sphere;
    d.radius = radius;
    d.segments = segments;
    return d;
}

using MeshCacheTest = RenderTest;

TEST_F(MeshCacheTest, ADescriptionAskedForAgainIsTheSameMeshAndAllocatesNothing) {
    const auto first = _renderer->MeshFor(Sphere(0.3f));
    ASSERT_NE(first, nullptr);
    std::shared_ptr<const engine::Mesh> again;
    {
        test::AllocationScope scope;
        again = _renderer->MeshFor(Sphere(0.3f));
        EXPECT_EQ(scope.Count(), 0u);
    }
    EXPECT_EQ(again, first);
    EXPECT_EQ(_renderer->CachedMeshCount(), 1u);
}

TEST_F(MeshCacheTest, PastTheRetainedUnusedMeshesANewSizeReusesTheOldestInPlace) {
    constexpr std::size_t kKept = engine::Renderer::kRetainedUnusedMeshes;
    // Held throughout, and asked for first: the oldest, but never taken.
    const auto held = _renderer->MeshFor(Sphere(0.05f));
    const std::size_t heldIndices = held->IndexCount();
    for (std::size_t i = 0; i < kKept; ++i) _renderer->MeshFor(Sphere(0.1f + 0.01f * static_cast<float>(i)));
    ASSERT_EQ(_renderer->CachedMeshCount(), kKept + 1);

    const auto oldestUnused = Sphere(0.1f);
    const engine::MeshDescription next = Sphere(0.777f, 20);  // another size and more vertices
    std::shared_ptr<const engine::Mesh> mesh;
    _renderer->MeshFor(Sphere(0.888f, 20));  // takes the oldest unused; the scratch grows to this size
    EXPECT_EQ(_renderer->CachedMeshCount(), kKept + 1);
    {
        test::AllocationScope scope;
        mesh = _renderer->MeshFor(next);
        EXPECT_EQ(scope.Count(), 0u);
    }
    EXPECT_EQ(_renderer->CachedMeshCount(), kKept + 1);
    const engine::MeshData fresh = engine::BuildMesh(next);
    const auto reference = MakeMesh(fresh);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->IndexCount(), fresh.indices.size());
    EXPECT_FLOAT_EQ(mesh->BoundsRadius(), reference->BoundsRadius());
    EXPECT_FLOAT_EQ(mesh->BoundsSize().y, reference->BoundsSize().y);
    EXPECT_EQ(_renderer->MeshFor(next), mesh) << "the new description is now a hit";
    EXPECT_EQ(held->IndexCount(), heldIndices);
    EXPECT_EQ(_renderer->MeshFor(Sphere(0.05f)), held);
    EXPECT_NE(_renderer->MeshFor(oldestUnused), nullptr) << "a taken description is made again when asked for";
}

}  // namespace
}  // namespace render_test
