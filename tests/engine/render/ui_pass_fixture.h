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
        engine::MemoryLogSink log;
        window = engine::Window::Create({.width = kWidth, .height = kHeight, .title = "ui", .headless = true, .flavor = flavor});
        if (window) context = engine::GraphicsContext::Create(*window);
        if (!context && !log.Entries().empty()) why = log.Entries().back().line;
    }
    ~OffscreenGl() {
        context.reset();  // before its window
        window.reset();
    }
    explicit operator bool() const { return context != nullptr; }
};

class UiPassTest : public ::testing::Test {
protected:
    void Open(engine::GlFlavor flavor, engine::UiPassSettings settings = {}) {
        gl_ = std::make_unique<OffscreenGl>(flavor);
        if (!*gl_) GTEST_SKIP() << "no OpenGL context on this machine: " << gl_->why;
        assets_ = std::filesystem::temp_directory_path() / ("tumbleroo-uipass-" + std::to_string(::getpid()));
        std::filesystem::create_directories(assets_);
        screen_.SetPixelSize(kWidth, kHeight);
        engine_ = std::make_unique<engine::Engine>();
        renderer_ = engine::Renderer::Create(*engine_, *gl_->context);
        ASSERT_NE(renderer_, nullptr);
        engine_->SetFrameRenderer(renderer_.get());
        engine::Object& camera = engine_->CreateObject("Camera");
        camera.AddComponent<engine::Camera>().SetBackgroundColor(kBackground);
        engine::Object& root = engine_->CreateObject("Canvas");
        root.AddComponent<engine::RectTransform>();
        canvas_ = &root.AddComponent<engine::Canvas>();
        pass_ = engine::UiPass::Create(*gl_->context, assets_.string(), settings);
        ASSERT_NE(pass_, nullptr);
    }
    void SetUp() override { Open(engine::GlFlavor::Desktop33); }
    void TearDown() override {
        pass_.reset();
        renderer_.reset();
        engine_.reset();
        gl_.reset();
        if (!assets_.empty()) std::filesystem::remove_all(assets_);
    }

    engine::RectTransform& Box(const std::string& name, engine::UiRect r, engine::Object* parent = nullptr) {
        engine::Object& o = engine_->CreateObject(name, parent ? parent : &canvas_->GetObject());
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
        engine_->RunFrame(1.0f / 60.0f);
        pass_->Draw(*engine_);
    }
    Pixels Grab() {
        Pixels pixels;
        EXPECT_TRUE(ReadWindowPixels(*gl_->context, pixels));
        return pixels;
    }
    static Rgba At(const Pixels& pixels, int x, int y) { return pixels.At(x, y); }

    std::unique_ptr<OffscreenGl> gl_;
    std::filesystem::path assets_;
    engine::ScreenInfo screen_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::Renderer> renderer_;
    engine::Canvas* canvas_ = nullptr;
    std::unique_ptr<engine::UiPass> pass_;
};

}  // namespace ui_pass_test
