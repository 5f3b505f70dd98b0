// Pointer routing: the top-most target, clicks, drags, scroll views, sliders and engine_input.
#include "ui_fixture.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <functional>
#include <vector>

namespace ui_test {
namespace {

using engine::PointerAction;
using engine::Vec2;

// Feeds pointer events to an event system and checks which element reacts, through click counters,
// recorded callbacks, slider values and content positions. Tap and Drag turn gestures into
// sequences of Down, Move and Up, while tests that care about the state between steps call Process
// themselves. ScrollTest adds a masked viewport with taller content and logs the drag callbacks in
// order. The last test takes the other route: scripted engine input that the event system picks up
// as frames run.
class EventsTest : public UiTest {
protected:
    // The listener keeps a reference to the caller's counter, so that counter must outlive the
    // button's last click. The image underneath is what the pointer hits; the button reacts to it.
    engine::Button& MakeButton(const char* name, engine::Object* parent, engine::UiRect r, int& clicks) {
        engine::Image& image = MakeImage(name, parent, r);
        auto& button = image.GetObject().AddComponent<engine::Button>();
        button.OnClick().AddListener([&clicks] { ++clicks; });
        return button;
    }
    void Tap(Vec2 at) {
        events.Process({PointerAction::Down, at});
        events.Process({PointerAction::Up, at});
    }
    // Moves in equal steps, the last one landing exactly on the target, so the release adds no
    // motion. From 300 to 1500 in four steps the pointer visits 600, 900, 1200 and 1500. The step
    // count must be at least 1 for there to be any motion.
    void Drag(Vec2 from, Vec2 to, int steps = 4) {
        events.Process({PointerAction::Down, from});
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            events.Process({PointerAction::Move, from + (to - from) * t});
        }
        events.Process({PointerAction::Up, to});
    }

    // Initialised before a derived fixture's constructor body runs, so every test starts with an
    // event system in place.
    engine::EventSystem& events = MakeEventSystem();
};

TEST_F(EventsTest, ClickGoesToTheTopMostTargetThatBlocksRaycasts) {
    struct Case {
        const char* what;
        // Changes only the top button, after both exist; the expected counts then tell whether the
        // tap went to it, to the one below or to neither.
        std::function<void(engine::Button& top)> setup;
        int bottomClicks, topClicks;
    };
    const Case cases[] = {
        {"the later sibling draws on top and wins", [](engine::Button&) {}, 0, 1},
        {"a top one that lets raycasts through is skipped",
         [](engine::Button& top) { top.GetObject().AddComponent<engine::CanvasGroup>().SetBlocksRaycasts(false); }, 1, 0},
        {"an inactive top one is skipped", [](engine::Button& top) { top.GetObject().SetActive(false); }, 1, 0},
        {"a disabled image is no target", [](engine::Button& top) { top.GetComponent<engine::Image>()->SetEnabled(false); },
         1, 0},
        {"an image that is no raycast target is skipped",
         [](engine::Button& top) { top.GetComponent<engine::Image>()->SetRaycastTarget(false); }, 1, 0},
        {"a non-interactable top one still catches the click and ignores it",
         [](engine::Button& top) { top.GetObject().AddComponent<engine::CanvasGroup>().SetInteractable(false); }, 0, 0},
        {"a top one on a canvas drawn behind loses",
         [this](engine::Button& top) {
             // The button was created later, but a canvas with sort order -1 is behind the
             // fixture's, so canvas order outweighs creation order.
             engine::Object& back = engine.CreateObject("BackCanvas");
             back.AddComponent<engine::Canvas>().SetSortOrder(-1);
             top.GetObject().SetParent(&back, false);
         },
         1, 0},
    };
    for (const Case& c : cases) {
        int bottomClicks = 0, topClicks = 0;
        engine::Button& bottom = MakeButton("Bottom", nullptr, {0, 0, 200, 200}, bottomClicks);
        engine::Button& top = MakeButton("Top", nullptr, {100, 100, 200, 200}, topClicks);
        c.setup(top);
        // The squares overlap from 100 to 200 on both axes, so this point lies on both buttons.
        Tap({150, 150});
        EXPECT_EQ(bottomClicks, c.bottomClicks) << c.what;
        EXPECT_EQ(topClicks, c.topClicks) << c.what;
        // Both must go before the next pass: leftovers would catch its tap, and their listeners
        // refer to counters that end with this iteration.
        engine.DestroyImmediate(bottom.GetObject());
        engine.DestroyImmediate(top.GetObject());
    }
}

TEST_F(EventsTest, ClickNeedsDownAndUpOnTheSameElement) {
    int aClicks = 0, bClicks = 0;
    engine::Button& a = MakeButton("A", nullptr, {0, 0, 100, 100}, aClicks);
    MakeButton("B", nullptr, {200, 0, 100, 100}, bClicks);

    events.Process({PointerAction::Down, {50, 50}});
    EXPECT_TRUE(a.IsPressed());
    events.Process({PointerAction::Move, {250, 50}});
    // The press belongs to A and the release falls on B, so neither is clicked; A must still drop
    // its pressed state.
    events.Process({PointerAction::Up, {250, 50}});
    EXPECT_FALSE(a.IsPressed());
    EXPECT_EQ(aClicks, 0);
    EXPECT_EQ(bClicks, 0);

    // Leaving and coming back before the release still clicks (nothing took a drag).
    events.Process({PointerAction::Down, {50, 50}});
    events.Process({PointerAction::Move, {250, 50}});
    events.Process({PointerAction::Move, {60, 60}});
    // The release point differs from the press point; being on the same element is what counts.
    events.Process({PointerAction::Up, {60, 60}});
    EXPECT_EQ(aClicks, 1);

    // A press outside every target then a release on A is no click either.
    events.Process({PointerAction::Down, {500, 500}});
    events.Process({PointerAction::Up, {50, 50}});
    // The counter is cumulative, so 1 means that this last press and release added nothing.
    EXPECT_EQ(aClicks, 1);
}

TEST_F(EventsTest, EventsBubbleToTheNearestHandlerAbove) {
    int clicks = 0;
    engine::Button& button = MakeButton("Button", nullptr, {0, 0, 300, 100}, clicks);
    engine::RectTransform& label = MakeBox("Label", &button.GetObject(), {0, 0, 300, 100});
    // The text covers the whole button and is made a raycast target, so it is hit first. It has no
    // click handler, and the click travels up to the button.
    label.GetObject().AddComponent<engine::Text>().SetRaycastTarget(true);
    Tap({10, 10});
    EXPECT_EQ(clicks, 1);
    // Raycast reports the object actually hit, not the ancestor that ends up handling the event.
    EXPECT_EQ(events.Raycast({10, 10}), &label.GetObject());
}

TEST_F(EventsTest, NonInteractableButtonAndCodeClicks) {
    int clicks = 0;
    engine::Button& button = MakeButton("Button", nullptr, {0, 0, 100, 100}, clicks);
    button.SetInteractable(false);
    Tap({50, 50});
    // A click from code obeys the same switch as a pointer click, so both attempts leave the
    // counter at zero.
    button.Click();
    EXPECT_EQ(clicks, 0);
    button.SetInteractable(true);
    button.Click();
    EXPECT_EQ(clicks, 1);
}

class ScrollTest : public EventsTest {
protected:
    ScrollTest() {
        // A 400x400 viewport at (100, 100) with 400x1000 content hanging from its top.
        viewport = &MakeBox("Viewport", nullptr, {100, 100, 400, 400});
        // Gives the viewport something to hit: the content has no graphic, so a press on an empty
        // area would otherwise find no target for the drag.
        viewport->GetObject().AddComponent<engine::Image>();
        viewport->GetObject().AddComponent<engine::RectMask>();
        // Stretched across the viewport's width and pinned by its top edge at canvas y 500, so
        // 1000 units of height reach down to y -500.
        content = &MakeRect("Content", &viewport->GetObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
        scroll = &viewport->GetObject().AddComponent<engine::ScrollRect>();
        scroll->SetContent(content);
        // Each callback appends its name, so a test can check the order of the calls as well as
        // their absence.
        scroll->OnBeginDragEvent().AddListener([this](const engine::PointerEventData&) { calls.push_back("begin"); });
        scroll->OnDragEvent().AddListener([this](const engine::PointerEventData&) { calls.push_back("drag"); });
        scroll->OnEndDragEvent().AddListener([this](const engine::PointerEventData&) { calls.push_back("end"); });
    }
    // Starts at 500, the viewport's top edge, and grows as the content is dragged upwards.
    float ContentTop() const { return CanvasBounds(*content).YMax(); }

    engine::RectTransform* viewport = nullptr;
    engine::RectTransform* content = nullptr;
    engine::ScrollRect* scroll = nullptr;
    std::vector<std::string> calls;
};

TEST_F(ScrollTest, DragStartsOnlyPastTheThreshold) {
    // Set explicitly so that 9 pixels of motion stay below the threshold and 11 exceed it.
    events.SetDragThreshold(10);
    events.Process({PointerAction::Down, {300, 300}});
    events.Process({PointerAction::Move, {300, 309}});
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(events.IsDragging());
    events.Process({PointerAction::Move, {300, 311}});
    events.Process({PointerAction::Move, {300, 340}});
    events.Process({PointerAction::Up, {300, 340}});
    // The move that crosses the threshold raises both begin and drag, and the next one a second
    // drag. The press at y 300 and release at 340 give 40 units of travel, from 500 to 540.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
    // The content follows the pointer from the press, not from the threshold.
    EXPECT_NEAR(ContentTop(), 540, 1e-3f);
}

TEST_F(ScrollTest, ContentIsClampedInsideTheViewport) {
    // The content is 600 units taller than the viewport, so only 600 of the 1200 dragged units
    // count, and its top ends at 500 + 600.
    Drag({300, 300}, {300, 1500});  // far up: the content's bottom stops at the viewport's bottom
    EXPECT_NEAR(CanvasBounds(*content).y, 100, 1e-3f);
    EXPECT_NEAR(ContentTop(), 1100, 1e-3f);
    Drag({300, 300}, {300, 250});
    // Back by exactly 50 from the limit: the distance dragged past the limit earlier is not owed.
    EXPECT_NEAR(ContentTop(), 1050, 1e-3f);
    Drag({300, 300}, {300, -900});  // far down: the top stops at the viewport's top
    EXPECT_NEAR(ContentTop(), 500, 1e-3f);

    // Content shorter than the viewport stays at the top whatever the drag.
    content->SetSizeDelta({0, 100});
    // At 100 units high the content has nothing to scroll, so 150 units of upward drag leave its
    // top at 500.
    Drag({300, 300}, {300, 450});
    EXPECT_NEAR(ContentTop(), 500, 1e-3f);

    // Horizontal dragging is off: sideways motion does nothing.
    content->SetSizeDelta({0, 1000});
    Drag({300, 300}, {100, 300});
    EXPECT_NEAR(CanvasBounds(*content).x, 100, 1e-3f);
}

TEST_F(ScrollTest, InputSwitchedOffIgnoresDrags) {
    scroll->SetInputEnabled(false);
    Drag({300, 300}, {300, 500});
    EXPECT_NEAR(ContentTop(), 500, 1e-3f);
    // Switching input off silences the callbacks too, not only the movement.
    EXPECT_TRUE(calls.empty());
}

TEST_F(ScrollTest, ADragOverAButtonScrollsAndCancelsItsClick) {
    int clicks = 0;
    // The content's bottom is at canvas y -500, so 800 above it puts the button at y 300 to 400,
    // under the press at 350.
    engine::Button& button = MakeButton("Item", &content->GetObject(), {0, 800, 400, 100}, clicks);
    events.Process({PointerAction::Down, {300, 350}});
    EXPECT_TRUE(button.IsPressed());
    // Fifty pixels are enough to start a drag, which the scroll view above the button takes; the
    // button loses its press at once, not on release.
    events.Process({PointerAction::Move, {300, 400}});
    EXPECT_FALSE(button.IsPressed());
    // The button has scrolled along to y 350 to 450, so the release is still over it. The click is
    // lost to the drag, not to a missed target.
    events.Process({PointerAction::Up, {300, 400}});
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(ContentTop(), 550, 1e-3f);

    // A tap without motion still clicks it.
    Tap({300, 400});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, MaskClipsHitsOutsideTheViewport) {
    int clicks = 0;
    MakeButton("BelowTheFold", &content->GetObject(), {0, 500, 400, 100}, clicks);  // canvas y 0..100: hidden
    // Inside the button's rectangle but below the viewport, whose bottom edge is at y 100, so the
    // mask must reject the hit.
    Tap({300, 50});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(events.Raycast({300, 50}), nullptr);
}

TEST_F(EventsTest, SliderPressAndDragSetTheValue) {
    engine::RectTransform& track = MakeBox("Slider", nullptr, {100, 100, 500, 50});
    track.GetObject().AddComponent<engine::Image>();
    // Begins with no width at the track's left edge, so the widths measured below come from the
    // slider alone.
    engine::RectTransform& fill = MakeRect("Fill", &track.GetObject(), {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& slider = track.GetObject().AddComponent<engine::Slider>();
    slider.SetFillRect(&fill);
    slider.SetRange(0, 10);
    std::vector<float> heard;
    slider.OnValueChanged().AddListener([&heard](float v) { heard.push_back(v); });

    events.Process({PointerAction::Down, {200, 120}});  // a fifth of the way
    // The press alone sets the value, without a drag: (200 - 100) / 500 of the range 0 to 10 is 2.
    EXPECT_NEAR(slider.Value(), 2, 1e-4f);
    events.Process({PointerAction::Move, {400, 125}});
    events.Process({PointerAction::Move, {900, 125}});  // past the end: clamped
    events.Process({PointerAction::Up, {900, 125}});
    EXPECT_FLOAT_EQ(slider.Value(), 10);
    // x 400 gives 6, and x 900 would give 16 but stops at 10. The release at the same spot reports
    // nothing more.
    EXPECT_EQ(heard, (std::vector<float>{2, 6, 10}));
    EXPECT_NEAR(CanvasBounds(fill).width, 500, 1e-3f);

    slider.SetWholeNumbers(true);
    // A third of the way along would be 3.3; whole numbers make it 3, and the fill follows the
    // rounded value: 3/10 of 500 is 150.
    events.Process({PointerAction::Down, {100 + 500 * 0.33f, 120}});
    events.Process({PointerAction::Up, {100 + 500 * 0.33f, 120}});
    EXPECT_FLOAT_EQ(slider.Value(), 3);
    EXPECT_NEAR(CanvasBounds(fill).width, 150, 1e-3f);

    slider.SetInteractable(false);
    // This point would mean 9 on an interactable slider.
    Tap({550, 120});
    EXPECT_FLOAT_EQ(slider.Value(), 3);
}

TEST_F(EventsTest, EngineInputDrivesTheCurrentEventSystem) {
    engine::Input input;
    input.AttachTo(engine);
    // From here on the system takes its pointer from the attached input while frames run, and the
    // test never calls Process.
    events.SetReadsInput(true);
    int clicks = 0;
    MakeButton("Button", nullptr, {0, 0, 100, 100}, clicks);
    EXPECT_EQ(engine.Events(), &events);

    input.ScriptPointerDown({50, 50});
    // Press and release each get a frame of their own, so the system sees the pointer down before
    // it sees it up.
    Frames(1);
    input.ScriptPointerUp();
    Frames(1);
    EXPECT_EQ(clicks, 1);

    // A second, later system takes over; the first no longer reads the pointer.
    auto& second = MakeEventSystem();
    second.SetReadsInput(true);
    EXPECT_EQ(engine.Events(), &second);
    input.ScriptPointerDown({50, 50});
    Frames(1);
    input.ScriptPointerUp();
    Frames(1);
    // Exactly one more click: had both systems handled this tap, the count would be 3.
    EXPECT_EQ(clicks, 2);

    // Disabled, it hands the input back to the one enabled before it.
    second.SetEnabled(false);
    EXPECT_EQ(engine.Events(), &events);
}

}  // namespace
}  // namespace ui_test
