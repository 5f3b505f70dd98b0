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

// Drives a real ImGui overlay in a hidden window with a scripted pointer and records on which
// frames a button reports a press. Point places the pointer, and PanelFrame then draws one frame
// and stores the button's rectangle, which the next Point uses to aim. A frame must therefore be
// drawn before the pointer can be put over the button. The last test makes the interface calls
// with no frame begun and leaves a window open at the end of a frame.
enum class Pointer { Away, OverUp, OverDown };

// The pressedOn numbers are indexes into frames, counted from 0. In "click" the button goes down
// at 1, is held at 2 and is released at 3, so only 3 is expected.
struct ClickCase {
    const char* name;
    std::vector<Pointer> frames;
    std::vector<int> pressedOn;  // frames where Button("Win") is true
};

class ImGuiOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Created before the window and context, so the skip message can quote the last line
        // logged while they were being made.
        engine::MemoryLogSink log;
        _window = engine::Window::Create({.width = 540, .height = 960, .title = "overlay", .headless = true});
        if (_window) _context = engine::GraphicsContext::Create(*_window);
        // A failed window leaves the context null as well, so this one check covers both failures.
        if (!_context) GTEST_SKIP() << "no OpenGL context on this machine: "
                                    << (log.Entries().empty() ? "" : log.Entries().back().line);
        _overlay = engine::ImGuiOverlay::Create(*_context);
        ASSERT_NE(_overlay, nullptr);
    }
    // Released in reverse order of creation, since the overlay was made from the context and the
    // context from the window. GoogleTest also calls this after a skipped SetUp, when resetting
    // the empty pointers does nothing.
    void TearDown() override {
        _overlay.reset();
        _context.reset();
        _window.reset();
    }

    // One overlay frame with the developer panel's buttons; true when "Win" was pressed.
    bool PanelFrame() {
        _overlay->BeginFrame();
        engine::ImmediateGui& gui = *_overlay;
        gui.BeginWindow("Flow");
        gui.Text("Developer panel");
        const bool win = gui.Button("Win");
        // ImGui reports the rectangle of the last item submitted, so this must come before the
        // "Lost" button is added.
        _winMin = ImGui::GetItemRectMin();
        _winMax = ImGui::GetItemRectMax();
        // The button call stands first so that it runs on each frame; with the operands swapped, a
        // press once recorded would stop the button from being submitted.
        _lostPressed = gui.Button("Lost") || _lostPressed;
        gui.EndWindow();
        _overlay->EndFrame();
        return win;
    }

    void Point(Pointer p) {
        const float x = (_winMin.x + _winMax.x) / 2, y = (_winMin.y + _winMax.y) / 2;
        // This spot is 10 pixels in from the right and bottom edges of the 540x960 window, clear
        // of the panel's buttons.
        if (p == Pointer::Away) _overlay->ScriptPointer(530, 950, false);
        else _overlay->ScriptPointer(x, y, p == Pointer::OverDown);
    }

    std::unique_ptr<engine::Window> _window;
    std::unique_ptr<engine::GraphicsContext> _context;
    std::unique_ptr<engine::ImGuiOverlay> _overlay;
    ImVec2 _winMin, _winMax;
    bool _lostPressed = false;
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
        // All cases share one overlay, so the pointer is first moved off and released, ending
        // whatever the previous case left held.
        Point(Pointer::Away);
        PanelFrame();  // lays the panel out, so the button's place is known
        PanelFrame();
        std::vector<int> pressedOn;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            // "pressed elsewhere": the press starts away from any widget.
            if (c.frames[i] == Pointer::OverDown && i > 0 && c.frames[i - 1] == Pointer::Away) {
                // Adds a frame with the pointer already down in the corner, so it reaches the
                // button with the press under way. This frame has no index and its result is
                // dropped, which keeps the numbers in pressedOn matched to the case.
                _overlay->ScriptPointer(530, 950, true);
                PanelFrame();
            }
            Point(c.frames[i]);
            if (PanelFrame()) pressedOn.push_back(static_cast<int>(i));
        }
        EXPECT_EQ(pressedOn, c.pressedOn) << c.name;
        EXPECT_GT(_winMax.x, _winMin.x) << c.name << ": the button has a size";
    }
    // The flag is never cleared between cases, so one check covers them all.
    EXPECT_FALSE(_lostPressed) << "only the clicked button reports";
}

TEST_F(ImGuiOverlayTest, CallsOutsideAFrameAreIgnored) {
    engine::ImmediateGui& gui = *_overlay;
    gui.BeginWindow("Flow");
    EXPECT_FALSE(gui.Button("Win"));
    gui.EndWindow();
    _overlay->EndFrame();  // nothing begun: nothing drawn
    EXPECT_FALSE(_overlay->InFrame());
    // A proper frame after the stray calls shows that they left nothing behind to stop it from
    // beginning and ending.
    _overlay->BeginFrame();
    gui.BeginWindow("Left open");  // closed by EndFrame rather than tripping ImGui's checks
    _overlay->EndFrame();
    EXPECT_FALSE(_overlay->InFrame());
}

}  // namespace
