// A running scene's frame allocates nothing on the heap.
#include "render_fixture.h"
#include "support/CountingAllocator.h"

#include "engine/render/PaintCanvas.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"

namespace render_test {
namespace {

// Puts two cameras, a render target, a post pass, a light, painting, cubes and particles into one
// scene, so that the count covers these paths together.
TEST_F(RenderTest, RunningSceneFrameAllocatesNothing) {
    auto target = std::shared_ptr<engine::RenderTexture>(engine::RenderTexture::Create(Context(), 64, 64));
    ASSERT_NE(target, nullptr);
    engine::Camera& camera = AddCamera({0, 3, -8}, {15, 0, 0});
    camera.SetTargetTexture(target);
    camera.SetPostPass(MakeMaterial(_renderer->FullScreenShader(), {1, 1, 1, 1}));
    AddCamera().SetClearFlags(engine::ClearFlags::DepthOnly);
    AddLight({45, 30, 0});
    auto canvas = engine::PaintCanvas::Create(*_renderer, {});
    ASSERT_NE(canvas, nullptr);
    auto ground = MakeMaterial(_renderer->PaintedGroundShader(), {0.5f, 0.5f, 0.5f, 1});
    canvas->BindTo(*ground);
    AddMesh(MakeMesh(engine::mesh_builders::Plane(20, 20)), ground);
    // Lays the cubes out in four rows of five: i = 7 gives x = 0 and z = 1.
    for (int i = 0; i < 20; ++i) AddCube({1, 0, 0, 1}, {static_cast<float>(i % 5) - 2, 0.5f, static_cast<float>(i / 5)}, 0, 0.5f, true);
    engine::Object& fountain = _engine->CreateObject("Fountain");
    auto& particles = fountain.AddComponent<engine::ParticleSystem>(engine::ParticleSettings{.emissionRate = 120, .maxParticles = 500});
    particles.SetEmitting(true);

    // Captures the canvas by reference, so it must not be called after the reset at the end.
    auto frame = [&](int i) {
        canvas->Stamp({static_cast<float>(i % 10) - 5, 0, 2}, 0.5f, {0, 1, 0, 1});
        particles.Play();
        _renderer->Render();
    };
    for (int i = 0; i < 5; ++i) frame(i);  // warm up: the driver compiles its shader variants here
    // Opened only after the warm-up, so allocations made once on the first frames are not counted.
    const test::AllocationScope scope;
    for (int i = 0; i < 10; ++i) frame(i);
    EXPECT_EQ(scope.Count(), 0u);
    // Guards against an empty pass: a frame that drew no particles would say nothing about their
    // allocations.
    EXPECT_GT(_renderer->LastFrame().particles, 0u);
    // Destroys the canvas while the ground material it was bound to still exists.
    canvas.reset();
}

}  // namespace
}  // namespace render_test
