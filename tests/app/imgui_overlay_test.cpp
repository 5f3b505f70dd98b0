// The developer overlay's buttons report a click once, through the ImmediateGui interface.
#include "engine/core/ImmediateGui.h"
#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Window.h"
#include "engine/imgui/ImGuiOverlay.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class Pointer { Away, OverUp, OverDown };

struct ClickCase {
    const char* name;
    std::vector<Pointer> frames;
    std::vector<int> pressedOn;  // frames where Button("Win") is true
};

class ImGuiOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::MemoryLogSink log;
        window_ = engine::Window::Create({.width = 540, .height = 960, .title = "overlay", .headless = true});
        if (window_) context_ = engine::GraphicsContext::Create(*window_);
        if (!context_) GTEST_SKIP() << "no OpenGL context on this machine: "
                                    << (log.Entries().empty() ? "" : log.Entries().back().line);
        overlay_ = engine::ImGuiOverlay::Create(*context_);
        ASSERT_NE(overlay_, nullptr);
    }
    void TearDown() override {
        overlay_.reset();
        context_.reset();
        window_.reset();
    }

    // One overlay frame with the developer panel's buttons; true when "Win" was pressed.
    bool PanelFrame() {
        overlay_->BeginFrame();
        engine::ImmediateGui& gui = *overlay_;
        gui.BeginWindow("Flow");
        gui.Text("Developer panel");
        const bool win = gui.Button("Win");
        winMin_ = ImGui::GetItemRectMin();
        winMax_ = ImGui::GetItemRectMax();
        lostPressed_ = gui.Button("Lost") || lostPressed_;
        gui.EndWindow();
        overlay_->EndFrame();
        return win;
    }

    void Point(Pointer p) {
        const float x = (winMin_.x + winMax_.x) / 2, y = (winMin_.y + winMax_.y) / 2;
        if (p == Pointer::Away) overlay_->ScriptPointer(530, 950, false);
        else overlay_->ScriptPointer(x, y, p == Pointer::OverDown);
    }

    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::GraphicsContext> context_;
    std::unique_ptr<engine::ImGuiOverlay> overlay_;
    ImVec2 winMin_, winMax_;
    bool lostPressed_ = false;
};

TEST_F(ImGuiOverlayTest, ButtonReportsAClickOnceOnRelease) {
    using P = Pointer;
    const ClickCase cases[] = {
        {"click", {P::OverUp, P::OverDown, P::OverDown, P::OverUp, P::OverUp, P::OverUp}, {3}},
        {"two clicks", {P::OverUp, P::OverDown, P::OverUp, P::OverDown, P::OverUp}, {2, 4}},
        {"pressed then dragged away", {P::OverUp, P::OverDown, P::Away, P::Away}, {}},
        {"pressed elsewhere, released over", {P::Away, P::OverDown, P::OverUp}, {}},
        {"hovering only", {P::OverUp, P::OverUp, P::OverUp}, {}},
    };
    for (const ClickCase& c : cases) {
        Point(Pointer::Away);
        PanelFrame();  // lays the panel out, so the button's place is known
        PanelFrame();
        std::vector<int> pressedOn;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            // "pressed elsewhere": the press starts away from any widget.
            if (c.frames[i] == Pointer::OverDown && i > 0 && c.frames[i - 1] == Pointer::Away) {
                overlay_->ScriptPointer(530, 950, true);
                PanelFrame();
            }
            Point(c.frames[i]);
            if (PanelFrame()) pressedOn.push_back(static_cast<int>(i));
        }
        EXPECT_EQ(pressedOn, c.pressedOn) << c.name;
        EXPECT_GT(winMax_.x, winMin_.x) << c.name << ": the button has a size";
    }
    EXPECT_FALSE(lostPressed_) << "only the clicked button reports";
}

TEST_F(ImGuiOverlayTest, CallsOutsideAFrameAreIgnored) {
    engine::ImmediateGui& gui = *overlay_;
    gui.BeginWindow("Flow");
    EXPECT_FALSE(gui.Button("Win"));
    gui.EndWindow();
    overlay_->EndFrame();  // nothing begun: nothing drawn
    EXPECT_FALSE(overlay_->InFrame());
    overlay_->BeginFrame();
    gui.BeginWindow("Left open");  // closed by EndFrame rather than tripping ImGui's checks
    overlay_->EndFrame();
    EXPECT_FALSE(overlay_->InFrame());
}

}  // namespace
