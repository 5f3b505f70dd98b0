// VantorelScrollRect passes drags to the scroll view only while its input is on.
#include "engine/ui/ui_fixture.h"

#include "engine/ui/RectMask.h"
#include "ui/widgets/VantorelScrollRect.h"

#include <vector>

namespace ui_test {
namespace {

using engine::PointerAction;

// Places content 1000 high in a viewport 400 high and feeds pointer events straight to the event
// system. Tests switch the scroll rect's input on or off, then check how many drag events came
// through and where the content's top edge ended up.
class WidgetScrollTest : public UiTest {
protected:
    WidgetScrollTest() {
        viewport = &MakeBox("Viewport", nullptr, {100, 100, 800, 400});
        viewport->GetObject().AddComponent<engine::Image>();
        viewport->GetObject().AddComponent<engine::RectMask>();
        // Anchored to the viewport's top edge and as wide as the viewport. The top starts at 100 +
        // 400 = 500, and the extra height leaves 600 to scroll.
        content = &MakeRect("Content", &viewport->GetObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
        scroll = &viewport->GetObject().AddComponent<VantorelScrollRect>();
        scroll->SetContent(content);
        scroll->OnDragEvent().AddListener([this](const engine::PointerEventData&) { ++drags; });
    }
    // One press, a move to the halfway point, a move to the end and a release, so a full drag
    // holds two moves.
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        events.Process({PointerAction::Down, from});
        events.Process({PointerAction::Move, from + (to - from) * 0.5f});
        events.Process({PointerAction::Move, to});
        events.Process({PointerAction::Up, to});
    }
    float ContentTop() const { return CanvasBounds(*content).YMax(); }

    // This initialiser runs before the constructor body, so the event system exists before the
    // viewport and scroll rect are made.
    engine::EventSystem& events = MakeEventSystem();
    engine::RectTransform* viewport = nullptr;
    engine::RectTransform* content = nullptr;
    VantorelScrollRect* scroll = nullptr;
    int drags = 0;
};

TEST_F(WidgetScrollTest, DragsAreIgnoredWhileInputIsOff) {
    scroll->_inputEnabled = false;
    Drag({300, 300}, {300, 400});
    EXPECT_EQ(drags, 0);
    EXPECT_NEAR(ContentTop(), 500, 1e-3f);
    EXPECT_FALSE(scroll->IsDragging());

    scroll->_inputEnabled = true;
    Drag({300, 300}, {300, 400});
    // One drag event for each of the two moves. The pointer rose by 100, so the top goes from 500
    // to 600.
    EXPECT_EQ(drags, 2);
    EXPECT_NEAR(ContentTop(), 600, 1e-3f);
}

TEST_F(WidgetScrollTest, SwitchedOffMidDragTheRestOfItIsIgnored) {
    events.Process({PointerAction::Down, {300, 300}});
    events.Process({PointerAction::Move, {300, 350}});
    ASSERT_TRUE(scroll->IsDragging());
    scroll->_inputEnabled = false;
    events.Process({PointerAction::Move, {300, 450}});
    events.Process({PointerAction::Up, {300, 450}});
    // Only the first move of 50 counts: 500 + 50 = 550. The later 100 arrives with input off and
    // moves nothing.
    EXPECT_NEAR(ContentTop(), 550, 1e-3f);
}

}  // namespace
}  // namespace ui_test
