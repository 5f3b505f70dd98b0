// Window events reach the engine (focus, pause), the input queue and the screen; closing
// the window ends the loop.
#include "app/lib/WindowEvents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "engine/ui/ScreenInfo.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Events are pushed onto SDL's real queue, and Frame carries them through PumpWindowEvents into
// the engine, the input and the screen, where the tests read the result.
class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The sink exists before the window is created, so the reason for a failed creation can be
        // quoted in the skip message.
        engine::MemoryLogSink log;
        _window = engine::Window::Create({.width = 540, .height = 960, .title = "events", .headless = true});
        // GTEST_SKIP returns from SetUp and the test body is then not run, so Frame does not
        // dereference a null window.
        if (!_window) GTEST_SKIP() << "no SDL video on this machine: " << (log.Entries().empty() ? "" : log.Entries().back().line);
        _input.AttachTo(_engine);
        _screen.AttachTo(_engine);
        _input.SetScreenSize(540, 960);
        // Pumping first brings pending events into the queue, where the flush can drop them.
        // Otherwise they could arrive in the first Frame and disturb the focus or size under test.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
    }

    // SDL_PushEvent copies the event, so a local one is enough. `data1` and `data2` carry the
    // width and height of a size change.
    static void PushWindowEvent(Uint8 which, int data1 = 0, int data2 = 0) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = which;
        event.window.data1 = data1;
        event.window.data2 = data2;
        SDL_PushEvent(&event);
    }
    // Pumps the queue and runs one frame, so queued changes are delivered.
    bool Frame() {
        // The answer is kept until after the engine's frame, so changes are delivered even in the
        // frame that closes the window.
        const bool open = app::PumpWindowEvents({*_window, _engine, _input, _screen, nullptr, _safeArea});
        _engine.RunFrame(1.0f / 60.0f);
        return open;
    }

    std::unique_ptr<engine::Window> _window;
    engine::Engine _engine;
    engine::Input _input;
    engine::ScreenInfo _screen;
    std::string _safeArea = "notch";
};

TEST_F(WindowEventsTest, FocusAndMinimisingBecomeFocusAndPauseChanges) {
    struct Step {
        Uint8 event;
        bool focus, paused;
    };
    // The steps build on each other. Minimising adds the pause to the lost focus, restoring ends
    // the pause without giving the focus back, and only the last step returns it.
    const Step steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, false, false},
        {SDL_WINDOWEVENT_MINIMIZED, false, true},
        {SDL_WINDOWEVENT_RESTORED, false, false},
        {SDL_WINDOWEVENT_FOCUS_GAINED, true, false},
    };
    for (const Step& s : steps) {
        PushWindowEvent(s.event);
        EXPECT_TRUE(Frame());
        EXPECT_EQ(_engine.HasFocus(), s.focus) << "after window event " << int(s.event);
        EXPECT_EQ(_engine.IsPaused(), s.paused) << "after window event " << int(s.event);
    }
}

TEST_F(WindowEventsTest, MouseButtonsReachTheInputQueueWithTheOriginAtTheBottom) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    // SDL counts y from the top and the input from the bottom, so 60 in a window 960 high becomes
    // 960 - 60 = 900.
    down.button.y = 60;
    SDL_PushEvent(&down);
    Frame();
    EXPECT_TRUE(_input.GetPointerDown());
    EXPECT_FLOAT_EQ(_input.PointerPosition().x, 100);
    EXPECT_FLOAT_EQ(_input.PointerPosition().y, 900);
    // No release was pushed, so in this second frame the button is still held although the press
    // is over.
    Frame();
    EXPECT_FALSE(_input.GetPointerDown()) << "an edge holds for one frame";
    EXPECT_TRUE(_input.GetPointer());
}

TEST_F(WindowEventsTest, ResizingUpdatesTheScreenAndItsSafeArea) {
    SDL_SetWindowSize(_window->Native(), 600, 800);
    // Pushed by hand so that the test does not depend on the video driver reporting the new size.
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 600, 800);
    Frame();
    // The expected size is read from the window, since drawable pixels can differ from the 600 by
    // 800 window units.
    EXPECT_FLOAT_EQ(_screen.Width(), static_cast<float>(_window->DrawableSize().width));
    EXPECT_FLOAT_EQ(_screen.Height(), static_cast<float>(_window->DrawableSize().height));
    EXPECT_LT(_screen.SafeArea().height, _screen.Height()) << "the notch insets follow the new height";
}

TEST_F(WindowEventsTest, QuitEndsTheLoop) {
    // Shows that the loop stays open without a quit event, so the false below is due to the event.
    EXPECT_TRUE(Frame());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(Frame());
}

}  // namespace
