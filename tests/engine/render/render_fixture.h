/*
 * Runs real frames without a screen and hands back their pixels for checking. HeadlessGl owns the
 * window and the context made from it; RenderTest::SetUp builds that first, then the engine, then
 * a renderer on both, which it hands to the engine as its frame renderer. A test places objects
 * with the Add helpers, calls Frame to step and draw once, then reads the result with Grab or
 * Centre and judges it with the colour helpers. A derived fixture calls RenderTest::SetUp first
 * and returns if it skipped, because the engine and renderer are then null.
 */
#pragma once
// Shared by the renderer tests: a small off-screen window, its GL context, an engine and a
// renderer, plus helpers to place cameras and meshes and to read pixels. A machine without
// GL skips these tests with the driver's reason.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilders.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace render_test {

// A 9:16 portrait window with its centre at pixel (45, 80). An orthographic camera of size 8 sees
// 16 units over the 160 rows, which makes 10 pixels per unit.
inline constexpr int kWidth = 90;
inline constexpr int kHeight = 160;
// Pure blue fails both IsReddish and IsGreenish, which want blue below 60, so an empty picture
// can't pass for a drawn one.
inline constexpr engine::Color kBackground{0, 0, 1, 1};

// Pixel helpers: channels 0..255.
inline bool Near(std::array<std::uint8_t, 4> px, int r, int g, int b, int tolerance = 3) {
    // The bytes are promoted to int before subtracting, so a negative difference is handled. The
    // tolerance is inclusive and alpha is ignored: at 3, a channel may read 252 where 255 is
    // expected.
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}
inline bool IsBackground(std::array<std::uint8_t, 4> px) { return Near(px, 0, 0, 255); }
// A wide range, so a shaded or slightly blended red still counts; the same goes for green below.
inline bool IsReddish(std::array<std::uint8_t, 4> px) { return px[0] > 100 && px[1] < 60 && px[2] < 60; }
inline bool IsGreenish(std::array<std::uint8_t, 4> px) { return px[1] > 100 && px[0] < 60 && px[2] < 60; }
inline std::string Describe(std::array<std::uint8_t, 4> px) {
    // to_string turns the byte into an int, so it prints as a number and not as a character.
    return "(" + std::to_string(px[0]) + "," + std::to_string(px[1]) + "," + std::to_string(px[2]) + ")";
}

// Opens an off-screen window and context; empty with `why` set when the machine has no GL.
struct HeadlessGl {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GraphicsContext> context;
    std::string why;

    explicit HeadlessGl(engine::GlFlavor flavor = engine::GlFlavor::Desktop33, int width = kWidth,
                        int height = kHeight) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The sink lives for the constructor alone. When there is no context, its last line is
        // copied into `why` before it goes away.
        engine::MemoryLogSink log;
        window = engine::Window::Create({.width = width, .height = height, .title = "test", .headless = true,
                                         .flavor = flavor});
        if (window) context = engine::GraphicsContext::Create(*window);
        if (!context && !log.Entries().empty()) why = log.Entries().back().line;
    }
    ~HeadlessGl() {
        context.reset();  // before its window
        window.reset();
    }
    explicit operator bool() const { return context != nullptr; }
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        _gl = std::make_unique<HeadlessGl>();
        // Returns with _engine and _renderer still null. TearDown runs even so, and resetting an
        // empty pointer does nothing.
        if (!*_gl) GTEST_SKIP() << "no OpenGL context on this machine: " << _gl->why;
        _engine = std::make_unique<engine::Engine>();
        _renderer = engine::Renderer::Create(*_engine, *_gl->context);
        ASSERT_NE(_renderer, nullptr);
        // The engine gets a raw pointer; the fixture keeps ownership, so no frame may run once
        // _renderer is reset.
        _engine->SetFrameRenderer(_renderer.get());
    }
    void TearDown() override {
        _renderer.reset();  // before the engine it made its object in
        _engine.reset();    // its components release meshes while the context lives
        _gl.reset();
    }

    engine::GraphicsContext& Context() { return *_gl->context; }

    // A camera at `position` looking along +z, clearing to the test background.
    engine::Camera& AddCamera(engine::Vec3 position = {0, 0, -5}, engine::Vec3 euler = {}) {
        engine::Object& o = _engine->CreateObject("Camera");
        o.GetTransform().SetLocalPosition(position);
        o.GetTransform().SetLocalEulerAngles(euler);
        auto& camera = o.AddComponent<engine::Camera>();
        camera.SetBackgroundColor(kBackground);
        return camera;
    }

    // Light travelling along +z (from behind a camera that looks along +z).
    engine::DirectionalLight& AddLight(engine::Vec3 euler = {}) {
        engine::Object& o = _engine->CreateObject("Light");
        o.GetTransform().SetLocalEulerAngles(euler);
        return o.AddComponent<engine::DirectionalLight>();
    }

    // The shader is passed as a raw pointer, so whoever owns it has to keep it alive while the
    // material is drawn.
    std::shared_ptr<engine::Material> MakeMaterial(const engine::Shader* shader, engine::Color color) {
        auto material = std::make_shared<engine::Material>(shader);
        material->SetMainColor(color);
        return material;
    }

    // The mesh belongs to the fixture's context, so a test shouldn't let it outlive _gl.
    std::shared_ptr<const engine::Mesh> MakeMesh(const engine::MeshData& data) {
        return std::shared_ptr<const engine::Mesh>(engine::Mesh::Create(Context(), data));
    }

    engine::MeshRenderer& AddMesh(std::shared_ptr<const engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                                  engine::Vec3 position = {}, int layer = 0) {
        engine::Object& o = _engine->CreateObject("Mesh");
        o.SetLayer(layer);
        o.GetTransform().SetLocalPosition(position);
        return o.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    }

    // Unlit unless asked otherwise, so the colour reads back as given whatever lights the scene
    // has.
    engine::MeshRenderer& AddCube(engine::Color color, engine::Vec3 position = {}, int layer = 0, float size = 1,
                                  bool lit = false) {
        return AddMesh(MakeMesh(engine::mesh_builders::Box({size, size, size})),
                       MakeMaterial(lit ? _renderer->LitShader() : _renderer->UnlitShader(), color), position, layer);
    }

    // One step of 1/60 s: the engine updates its objects and draws through the frame renderer set
    // in SetUp.
    void Frame() { _engine->RunFrame(1.0f / 60.0f); }

    engine::PixelBuffer Grab(const engine::RenderTexture* source = nullptr) {
        engine::PixelBuffer image;
        // A failed read is reported and the image still returned, because ASSERT_TRUE can't be
        // used in a function that returns a value.
        EXPECT_TRUE(engine::ReadPixels(Context(), source, image));
        return image;
    }
    std::array<std::uint8_t, 4> Centre() { return Grab().Pixel(kWidth / 2, kHeight / 2); }

    std::unique_ptr<HeadlessGl> _gl;
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<engine::Renderer> _renderer;
};

}  // namespace render_test
