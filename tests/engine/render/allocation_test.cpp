// A running scene's frame allocates nothing on the heap. Counts operator new in this binary.
#include "render_fixture.h"

#include "engine/render/PaintCanvas.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace render_test {
namespace {

TEST_F(RenderTest, RunningSceneFrameAllocatesNothing) {
    auto target = std::shared_ptr<engine::RenderTexture>(engine::RenderTexture::Create(Context(), 64, 64));
    ASSERT_NE(target, nullptr);
    engine::Camera& camera = AddCamera({0, 3, -8}, {15, 0, 0});
    camera.SetTargetTexture(target);
    camera.SetPostPass(MakeMaterial(renderer_->FullScreenShader(), {1, 1, 1, 1}));
    AddCamera().SetClearFlags(engine::ClearFlags::DepthOnly);
    AddLight({45, 30, 0});
    auto canvas = engine::PaintCanvas::Create(*renderer_, {});
    ASSERT_NE(canvas, nullptr);
    auto ground = MakeMaterial(renderer_->PaintedGroundShader(), {0.5f, 0.5f, 0.5f, 1});
    canvas->BindTo(*ground);
    AddMesh(MakeMesh(engine::mesh_builders::Plane(20, 20)), ground);
    for (int i = 0; i < 20; ++i) AddCube({1, 0, 0, 1}, {static_cast<float>(i % 5) - 2, 0.5f, static_cast<float>(i / 5)}, 0, 0.5f, true);
    engine::Object& fountain = engine_->CreateObject("Fountain");
    auto& particles = fountain.AddComponent<engine::ParticleSystem>(engine::ParticleSettings{.emissionRate = 120, .maxParticles = 500});
    particles.SetEmitting(true);

    for (int i = 0; i < 5; ++i) Frame();  // warm up: the driver compiles its shader variants
    const long before = g_allocations.load();
    for (int i = 0; i < 10; ++i) {
        canvas->Stamp({static_cast<float>(i) - 5, 0, 2}, 0.5f, {0, 1, 0, 1});
        particles.Play();
        renderer_->Render();
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_GT(renderer_->LastFrame().particles, 0u);
    canvas.reset();
}

}  // namespace
}  // namespace render_test
