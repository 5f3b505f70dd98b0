/*
 * Builds a complete engine scene around the UI pass, so that a test only adds boxes, runs a frame
 * and compares colours. Open creates the parts in the order they depend on each other: GL context,
 * asset folder, screen, engine, renderer, camera, canvas and pass. Box and AddImage then fill the
 * canvas, Frame renders, and Grab copies the window for At. TearDown releases the pass and
 * renderer before the engine and context. Derived fixtures override SetUp to call Open with
 * another GL flavour or other settings.
 */
#pragma once
// The UI pass tests: an off-screen window, a renderer whose camera clears to blue, a screen
// of the window's size, one canvas and the pass. Positions are pixels from the bottom-left.
// Pixels are read back through ui_pass_pixels.cpp into the fixture's own Pixels.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/ui/UiPass.h"
#include "ui_pass_pixels.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInfo.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace ui_pass_test {

// An off-screen window and context; empty with `why` set when the machine has no GL.
struct OffscreenGl {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GraphicsContext> context;
    std::string why;

    explicit OffscreenGl(engine::GlFlavor flavor) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Collects what is logged during creation, so that the last line can serve as the skip
        // reason.
        engine::MemoryLogSink log;
        window = engine::Window::Create({.width = kWidth, .height = kHeight, .title = "ui", .headless = true, .flavor = flavor});
        if (window) context = engine::GraphicsContext::Create(*window);
        if (!context && !log.Entries().empty()) why = log.Entries().back().line;
    }
    ~OffscreenGl() {
        context.reset();  // before its window
        window.reset();
    }
    // A context is made only from an existing window, so true means that both are there.
    explicit operator bool() const { return context != nullptr; }
};

class UiPassTest : public ::testing::Test {
protected:
    // The skip and assert macros return from Open alone. It is the last call in SetUp, and gtest
    // then leaves out the test body, so tests need no null checks of their own.
    void Open(engine::GlFlavor flavor, engine::UiPassSettings settings = {}) {
        _gl = std::make_unique<OffscreenGl>(flavor);
        if (!*_gl) GTEST_SKIP() << "no OpenGL context on this machine: " << _gl->why;
        // The process id keeps test programs that run at the same time out of each other's folder.
        _assets = std::filesystem::temp_directory_path() / ("tumbleroo-uipass-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_assets);
        _screen.SetPixelSize(kWidth, kHeight);
        _engine = std::make_unique<engine::Engine>();
        _screen.AttachTo(*_engine);
        _renderer = engine::Renderer::Create(*_engine, *_gl->context);
        ASSERT_NE(_renderer, nullptr);
        _engine->SetFrameRenderer(_renderer.get());
        engine::Object& camera = _engine->CreateObject("Camera");
        // The same colour that IsBackground expects: a pixel the UI leaves alone reads as (0, 0,
        // 255).
        camera.AddComponent<engine::Camera>().SetBackgroundColor(kBackground);
        engine::Object& root = _engine->CreateObject("Canvas");
        root.AddComponent<engine::RectTransform>();
        _canvas = &root.AddComponent<engine::Canvas>();
        _pass = engine::UiPass::Create(*_gl->context, _assets.string(), settings);
        ASSERT_NE(_pass, nullptr);
    }
    void SetUp() override { Open(engine::GlFlavor::Desktop33); }
    // Also runs after a skip, when most members are still null; resetting those does nothing. The
    // context goes last because the renderer and the pass were created from it.
    void TearDown() override {
        _pass.reset();
        _renderer.reset();
        _engine.reset();
        _gl.reset();
        // The path is still empty if Open skipped before choosing it.
        if (!_assets.empty()) std::filesystem::remove_all(_assets);
    }

    // With anchors and pivot at zero, r.x and r.y are the offset from the parent's bottom-left
    // corner and the size delta is the size itself. Without a parent the box goes on the canvas.
    engine::RectTransform& Box(const std::string& name, engine::UiRect r, engine::Object* parent = nullptr) {
        engine::Object& o = _engine->CreateObject(name, parent ? parent : &_canvas->GetObject());
        auto& rt = o.AddComponent<engine::RectTransform>();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition({r.x, r.y});
        rt.SetSizeDelta({r.width, r.height});
        return rt;
    }
    engine::Image& AddImage(engine::UiRect r, engine::Color color, engine::Object* parent = nullptr) {
        auto& image = Box("Image", r, parent).GetObject().AddComponent<engine::Image>();
        image.SetColor(color);
        return image;
    }

    // One frame: the cameras, then the UI.
    void Frame() {
        // Has to come before the pass draws, since the camera's clear would wipe the UI.
        _engine->RunFrame(1.0f / 60.0f);
        _pass->Draw(*_engine);
    }
    Pixels Grab() {
        Pixels pixels;
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        // After a failed read the 0x0 result gives zeros from At.
        EXPECT_TRUE(ReadWindowPixels(*_gl->context, pixels));
        return pixels;
    }
    static Rgba At(const Pixels& pixels, int x, int y) { return pixels.At(x, y); }

    std::unique_ptr<OffscreenGl> _gl;
    std::filesystem::path _assets;
    engine::ScreenInfo _screen;
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<engine::Renderer> _renderer;
    // Not owned: the component belongs to the "Canvas" object made in Open.
    engine::Canvas* _canvas = nullptr;
    std::unique_ptr<engine::UiPass> _pass;
};

}  // namespace ui_pass_test
