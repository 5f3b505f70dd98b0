// The input layer: one-frame edges, touch phases, SDL and script alike, the axis.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using engine::Input;
using engine::Key;
using engine::TouchPhase;
using engine::Vec2;

constexpr float kFrame = 1.0f / 60.0f;

struct PointerState {
    bool down, held, up;
    Vec2 position;
    friend bool operator==(const PointerState&, const PointerState&) = default;
};
// GoogleTest finds this through the argument's namespace, so it has to stay beside PointerState;
// without it a failure would print raw bytes.
void PrintTo(const PointerState& s, std::ostream* os) {
    *os << "{down " << s.down << ", held " << s.held << ", up " << s.up << ", at " << s.position.x << "," << s.position.y
        << "}";
}
PointerState Pointer(const Input& input) {
    return {input.GetPointerDown(), input.GetPointer(), input.GetPointerUp(), input.PointerPosition()};
}

TEST(Pointer, EdgesHoldForOneFrameOnly) {
    Input input;
    input.ScriptPointerDown({10, 20});
    EXPECT_FALSE(input.GetPointer()) << "applied at the next frame start";
    input.BeginFrame(kFrame);
    EXPECT_EQ(Pointer(input), (PointerState{true, true, false, {10, 20}}));
    input.BeginFrame(kFrame);
    EXPECT_EQ(Pointer(input), (PointerState{false, true, false, {10, 20}}));
    // Both are queued and applied in order by one BeginFrame, so the release frame already reports
    // the new position. The up frame counts as not held, whereas the down frame counts as held.
    input.ScriptPointerMove({15, 25});
    input.ScriptPointerUp();
    input.BeginFrame(kFrame);
    EXPECT_EQ(Pointer(input), (PointerState{false, false, true, {15, 25}}));
    input.BeginFrame(kFrame);
    EXPECT_EQ(Pointer(input), (PointerState{false, false, false, {15, 25}}));
}

TEST(Pointer, TapWithinOneFrameShowsDownThenUp) {
    Input input;
    input.ScriptPointerDown({1, 1});
    // The release waits a frame: applying both at once would leave no frame in which the pointer
    // is held. The press shows first, then the release, each for one frame.
    input.ScriptPointerUp();
    input.BeginFrame(kFrame);
    EXPECT_EQ(Pointer(input), (PointerState{true, true, false, {1, 1}}));
    input.BeginFrame(kFrame);
    EXPECT_EQ(Pointer(input), (PointerState{false, false, true, {1, 1}}));
}

TEST(Pointer, FrameStartHookClearsEdges) {
    engine::Engine engine;
    Input input;
    // Attaching makes RunFrame start the input's frame, so no BeginFrame is called here.
    input.AttachTo(engine);
    input.ScriptPointerDown({5, 5});
    engine.RunFrame(kFrame);
    EXPECT_TRUE(input.GetPointerDown());
    engine.RunFrame(kFrame);
    EXPECT_FALSE(input.GetPointerDown());
    EXPECT_TRUE(input.GetPointer());
}

TEST(Pointer, HookOutlivingItsInputDoesNothing) {
    engine::Engine engine;
    {
        // The inner scope ends the input's life first, so RunFrame comes after the hook's owner is
        // gone, and the engine must have dropped its pointer to the input as well.
        Input input;
        input.AttachTo(engine);
    }
    engine.RunFrame(kFrame);  // under ASan a dangling hook would be caught here
    EXPECT_EQ(engine.Input(), nullptr);
}

TEST(Pointer, EachEngineHasItsOwnInputWhicheverGoesFirst) {
    Input outliving;
    {
        engine::Engine first;
        engine::Engine second;
        // Locals die in reverse order, so own goes before its engine and both engines go before
        // outliving: the two orders of teardown in one test.
        Input own;
        outliving.AttachTo(first);
        own.AttachTo(second);
        EXPECT_EQ(first.Input(), &outliving);
        EXPECT_EQ(second.Input(), &own);
        own.ScriptPointerDown({5, 5});
        first.RunFrame(kFrame);
        second.RunFrame(kFrame);
        EXPECT_FALSE(outliving.GetPointerDown());
        EXPECT_TRUE(own.GetPointerDown());
    }
    // Both engines are gone: the input that outlived them touches neither (ASan would tell).
    EXPECT_FALSE(outliving.GetPointer());
}

// --- SDL events built by hand: no SDL initialisation is needed to read them.

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    // The braces zero the event, so fields not set here have a known value. A which of 0 stands
    // for an ordinary mouse; SDL_TOUCH_MOUSEID marks mouse events that SDL makes from touches.
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event MouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
// SDL gives finger positions as fractions of the window, 0 to 1, with y growing downwards, not as
// pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(Sdl, ScriptedPointerEqualsSdlPointer) {
    Input fromSdl;
    Input scripted;
    fromSdl.SetScreenSize(540, 960);
    scripted.SetScreenSize(540, 960);
    // One row per frame: what SDL delivers, and the same gesture in bottom-left pixels.
    struct FrameEvents {
        std::vector<SDL_Event> sdl;
        void (*script)(Input&);
    };
    // SDL counts y from the top and Input from the bottom, so with a height of 960 an SDL y of 900
    // is scripted as 60, 800 as 160 and 0 as 960. The empty rows let a held pointer and a delayed
    // release show.
    const std::vector<FrameEvents> frames = {
        {{MouseButton(SDL_MOUSEBUTTONDOWN, 100, 900)}, [](Input& i) { i.ScriptPointerDown({100, 60}); }},
        {{MouseMotion(120, 800)}, [](Input& i) { i.ScriptPointerMove({120, 160}); }},
        {{}, [](Input&) {}},
        {{MouseButton(SDL_MOUSEBUTTONUP, 130, 700)}, [](Input& i) {
             // An SDL button event carries its position and ScriptPointerUp does not, so the
             // script moves there first.
             i.ScriptPointerMove({130, 260});
             i.ScriptPointerUp();
         }},
        {{MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0), MouseButton(SDL_MOUSEBUTTONUP, 0, 0)}, [](Input& i) {
             i.ScriptPointerDown({0, 960});
             i.ScriptPointerUp();
         }},
        {{}, [](Input&) {}},
    };
    for (std::size_t f = 0; f < frames.size(); ++f) {
        for (const SDL_Event& e : frames[f].sdl) EXPECT_TRUE(fromSdl.HandleSdlEvent(e));
        frames[f].script(scripted);
        fromSdl.BeginFrame(kFrame);
        scripted.BeginFrame(kFrame);
        EXPECT_EQ(Pointer(fromSdl), Pointer(scripted)) << "frame " << f;
    }
}

TEST(Sdl, MouseCopiesOfTouchesAndRepeatsAreIgnored) {
    Input input;
    input.SetScreenSize(100, 100);
    // A finger already drives the pointer through its own events, so SDL's mouse copy would press
    // it a second time. The key repeat below arrives with no first press and must not make the key
    // count as held.
    input.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
    input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_LEFT, true));
    input.BeginFrame(kFrame);
    EXPECT_FALSE(input.GetPointer());
    EXPECT_FALSE(input.GetKey(Key::Left));
}

TEST(Sdl, FingerBecomesTouchAndPointer) {
    Input input;
    input.SetScreenSize(200, 400);
    input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
    input.BeginFrame(kFrame);
    ASSERT_EQ(input.TouchCount(), 1u);
    EXPECT_EQ(input.Touches()[0].fingerId, 7);
    // 0.25 of 200 is 50 from the left; 0.25 of 400 is 100 from the top, which is 300 from the
    // bottom.
    EXPECT_EQ(input.Touches()[0].position, (Vec2{50, 300}));
    EXPECT_TRUE(input.GetPointerDown());
    EXPECT_EQ(input.PointerPosition(), (Vec2{50, 300}));
}

TEST(Sdl, BackKeyFromEscapeOrAndroidBack) {
    for (const SDL_Keycode code : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Input input;
        input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, code));
        input.BeginFrame(kFrame);
        EXPECT_TRUE(input.GetBackDown()) << code;
        input.BeginFrame(kFrame);
        EXPECT_FALSE(input.GetBackDown()) << code;
    }
}

TEST(Sdl, WindowResizeChangesTheFlip) {
    Input input;
    input.SetScreenSize(100, 100);
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 300;
    resize.window.data2 = 500;
    // The new size is taken although the event is reported as not handled, unlike the pointer
    // events above. The press below then lands at 500 - 100 = 400; the old height of 100 would
    // give 0.
    EXPECT_FALSE(input.HandleSdlEvent(resize));
    input.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 100));
    input.BeginFrame(kFrame);
    EXPECT_EQ(input.PointerPosition(), (Vec2{10, 400}));
}

// --- touches

std::vector<TouchPhase> Phases(const Input& input) {
    std::vector<TouchPhase> phases;
    for (const engine::Touch& t : input.Touches()) phases.push_back(t.phase);
    return phases;
}

TEST(Touches, PhasesFollowTheFinger) {
    Input input;
    using P = TouchPhase;
    struct Step {
        void (*script)(Input&);
        std::vector<P> expected;
    };
    // Each step is one frame on the same input, so their order matters. A touch without an event
    // turns Stationary, and one that ended or was cancelled stays listed for that frame and is
    // gone in the next.
    const std::vector<Step> steps = {
        {[](Input& i) { i.ScriptTouch(1, P::Began, {10, 10}); }, {P::Began}},
        {[](Input&) {}, {P::Stationary}},
        {[](Input& i) { i.ScriptTouch(1, P::Moved, {12, 10}); }, {P::Moved}},
        {[](Input& i) { i.ScriptTouch(2, P::Began, {50, 50}); }, {P::Stationary, P::Began}},
        {[](Input& i) {
             i.ScriptTouch(1, P::Ended, {12, 11});
             i.ScriptTouch(2, P::Canceled, {50, 50});
         },
         {P::Ended, P::Canceled}},
        {[](Input&) {}, {}},
        // Began and ended between two frames: each phase still gets its frame.
        {[](Input& i) {
             // One phase per finger and frame: Ended is held back until the following empty step
             // instead of replacing Began.
             i.ScriptTouch(3, P::Began, {1, 1});
             i.ScriptTouch(3, P::Ended, {1, 1});
         },
         {P::Began}},
        {[](Input&) {}, {P::Ended}},
        {[](Input&) {}, {}},
    };
    for (std::size_t s = 0; s < steps.size(); ++s) {
        steps[s].script(input);
        input.BeginFrame(kFrame);
        EXPECT_EQ(Phases(input), steps[s].expected) << "frame " << s;
    }
}

TEST(Touches, DeltaAndIdsAndTheFirstFingerIsThePointer) {
    Input input;
    input.ScriptTouch(4, TouchPhase::Began, {10, 10});
    input.ScriptTouch(9, TouchPhase::Began, {80, 80});
    input.BeginFrame(kFrame);
    input.ScriptTouch(4, TouchPhase::Moved, {13, 14});
    input.ScriptTouch(9, TouchPhase::Moved, {70, 70});
    input.BeginFrame(kFrame);
    ASSERT_EQ(input.TouchCount(), 2u);
    EXPECT_EQ(input.Touches()[0].fingerId, 4);
    EXPECT_EQ(input.Touches()[0].deltaPosition, (Vec2{3, 4}));
    EXPECT_EQ(input.Touches()[1].fingerId, 9);
    EXPECT_EQ(input.PointerPosition(), (Vec2{13, 14})) << "the second finger does not steer the pointer";

    // Lifting the second finger leaves the pointer held; it is released only with finger 4, which
    // pressed it.
    input.ScriptTouch(9, TouchPhase::Ended, {70, 70});
    input.BeginFrame(kFrame);
    EXPECT_TRUE(input.GetPointer());
    input.ScriptTouch(4, TouchPhase::Ended, {13, 14});
    input.BeginFrame(kFrame);
    EXPECT_TRUE(input.GetPointerUp());
}

// --- keys and the axis

TEST(Keys, DownAndUpEdgesAndHeld) {
    Input input;
    input.ScriptKey(Key::Space, true);
    input.BeginFrame(kFrame);
    EXPECT_TRUE(input.GetKeyDown(Key::Space) && input.GetKey(Key::Space));
    input.BeginFrame(kFrame);
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::Space));
    input.ScriptKey(Key::Space, false);
    input.BeginFrame(kFrame);
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::Space));
}

// raw is the expected axis for the keys in held: right minus left, where two keys for one side
// count once and opposite sides cancel.
struct AxisCase {
    const char* name;
    std::vector<Key> held;
    float raw;
    friend void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }
};

class RawAxis : public ::testing::TestWithParam<AxisCase> {};

TEST_P(RawAxis, CombinesArrowsAndLetters) {
    Input input;
    for (const Key k : GetParam().held) input.ScriptKey(k, true);
    input.BeginFrame(kFrame);
    EXPECT_EQ(input.HorizontalAxisRaw(), GetParam().raw);
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Axis, RawAxis,
                         ::testing::Values(AxisCase{"None", {}, 0}, AxisCase{"Right", {Key::Right}, 1},
                                           AxisCase{"D", {Key::D}, 1}, AxisCase{"Left", {Key::Left}, -1},
                                           AxisCase{"A", {Key::A}, -1}, AxisCase{"Both", {Key::Left, Key::D}, 0},
                                           AxisCase{"RightAndD", {Key::Right, Key::D}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Axis, SmoothedRisesFallsAndSnapsOnReverse) {
    Input input;
    input.ScriptKey(Key::Right, true);
    // The axis moves by 3 per second, so 0.1 s adds 0.3. The one-second frame would add 3 and is
    // clamped to 1; after the release the axis falls at the same rate, to 0.7.
    input.BeginFrame(0.1f);
    EXPECT_NEAR(input.HorizontalAxis(), 0.3f, 1e-6f);
    input.BeginFrame(0.1f);
    EXPECT_NEAR(input.HorizontalAxis(), 0.6f, 1e-6f);
    input.BeginFrame(1.0f);
    EXPECT_EQ(input.HorizontalAxis(), 1.0f) << "clamped at the keys' value";
    input.ScriptKey(Key::Right, false);
    input.BeginFrame(0.1f);
    EXPECT_NEAR(input.HorizontalAxis(), 0.7f, 1e-6f);
    // On a reversal the old value is dropped before the step: 0.7 becomes 0 and then -0.3. A plain
    // step towards -1 would give 0.4.
    input.ScriptKey(Key::A, true);
    input.BeginFrame(0.1f);
    EXPECT_NEAR(input.HorizontalAxis(), -0.3f, 1e-6f) << "through zero at once";
}

TEST(Input, BadScriptAndOverflowAreLoggedOnce) {
    engine::MemoryLogSink log;
    Input input;
    input.ScriptKey(Key::Count, true);
    // The moves exceed the queue by at least five, yet the overflow is logged once, not for each
    // lost event. The input keeps working: the next BeginFrame still applies the queued moves.
    for (std::size_t i = 0; i < Input::kQueueCapacity + 5; ++i) input.ScriptPointerMove({1, 1});
    EXPECT_EQ(log.Count("[Input | ScriptKey]"), 1);
    EXPECT_EQ(log.Count("[Input | Queue]"), 1);
    input.BeginFrame(kFrame);
    EXPECT_EQ(input.PointerPosition(), (Vec2{1, 1}));
}

}  // namespace
