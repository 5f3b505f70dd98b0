// The switch, the safe-area fitting and the canvas-update hook of the consent popups.
#include "consent_fixture.h"

#include "consent/SafeAreaFit.h"
#include "consent/ToggleController.h"
#include "ui/popups/CanvasUpdateSource.h"

#include <ostream>

namespace {

using WidgetTest = ConsentFixture;

// One safe area given by its anchors, with the scale the content should get. GoogleTest uses
// PrintTo to show the case by name in its messages instead of as raw bytes.
struct FitCase {
    const char* name;
    engine::Vec2 min, max;
    float scale;
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class SafeAreaFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(SafeAreaFitTest, ContentTakesTheSafeAreaAndTheSmallerFraction) {
    engine::Engine engine;
    engine::Object& root = engine.CreateObject("Root");
    auto& safe = engine.CreateObject("Safe", &root).AddComponent<engine::RectTransform>();
    auto& content = engine.CreateObject("Content", &root).AddComponent<engine::RectTransform>();
    safe.SetAnchors(GetParam().min, GetParam().max);
    // The offset and size differ from zero and from each other, so a value left uncopied or
    // swapped would show up.
    safe.SetAnchoredPosition({3, -4});
    safe.SetSizeDelta({-10, -20});
    consent::FitSafeArea(&safe, &content);
    EXPECT_EQ(content.AnchorMin(), GetParam().min);
    EXPECT_EQ(content.AnchorMax(), GetParam().max);
    EXPECT_EQ(content.AnchoredPosition(), (engine::Vec2{3, -4}));
    EXPECT_EQ(content.SizeDelta(), (engine::Vec2{-10, -20}));
    // One factor applies to all three axes, so the content shrinks without being distorted.
    const engine::Vec3 scale = content.GetTransform().LocalScale();
    // Compared with a tolerance because a difference such as 0.9f - 0.1f need not be exactly 0.8f.
    EXPECT_NEAR(scale.x, GetParam().scale, 1e-5f);
    EXPECT_NEAR(scale.y, GetParam().scale, 1e-5f);
    EXPECT_NEAR(scale.z, GetParam().scale, 1e-5f);
}

// The scale is the smaller of the area's width and height as fractions of the parent: WidthTighter
// is 0.8 wide and 0.9 high, so it gets 0.8. DegenerateKeepsFullSize has its anchors crossed, with
// a width of 0.4 - 0.6 = -0.2, which is no usable scale, so 1 is kept. GoogleTest needs these
// names to be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Areas, SafeAreaFitTest,
    ::testing::Values(FitCase{"WholeScreen", {0, 0}, {1, 1}, 1.0f},
                      FitCase{"NotchOnTop", {0, 0}, {1, 0.9f}, 0.9f},
                      FitCase{"WidthTighter", {0.1f, 0.05f}, {0.9f, 0.95f}, 0.8f},
                      FitCase{"DegenerateKeepsFullSize", {0.6f, 0}, {0.4f, 1}, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Stands in for the canvas helper that keeps the safe area fitted.
class FakeCanvasHelper final : public engine::Component, public Vantorel::CanvasUpdateSource {
public:
    // Hands out the callback itself, not a copy, so the test can count the popup's listener and
    // trigger it by hand.
    Vantorel::Patterns::Observer::Callback<>& OnCanvasUpdated() override { return updated; }
    Vantorel::Patterns::Observer::Callback<> updated;
};

TEST_F(WidgetTest, InfoPopupRefitsWhenTheCanvasHelperReportsAnUpdate) {
    GdprManager::AcceptTermsOfService();
    engine::Object& object = env.engine->CreateObject("Helper");
    auto& helper = object.AddComponent<FakeCanvasHelper>();
    engine::Object& popupObject = env.engine->CreateObject("Info");
    // Held inactive until the areas and the helper are assigned, because the popup starts
    // listening as soon as it is activated.
    popupObject.SetActive(false);
    auto& safe = env.engine->CreateObject("Safe", &popupObject).AddComponent<engine::RectTransform>();
    auto& content = env.engine->CreateObject("Content", &popupObject).AddComponent<engine::RectTransform>();
    popupObject.AddComponent<Popup>();
    auto& info = popupObject.AddComponent<PermissionInfoPopup>();
    info._generalSafeArea = &safe;
    info._popupSafeArea = &content;
    info._generalSafeAreaResizer = &helper;
    popupObject.SetActive(true);
    // No frame has run since activation, so the popup must have subscribed during SetActive.
    EXPECT_EQ(helper.updated.Count(), 1) << "listens from its creation";

    safe.SetAnchors({0, 0}, {1, 0.75f});
    // Plays the helper's report. No frame runs before the checks, so the refit has to happen
    // inside this call; the full-width area is 0.75 high, hence the scale.
    helper.updated.Call(nullptr);
    EXPECT_NEAR(content.GetTransform().LocalScale().x, 0.75f, 1e-5f);
    EXPECT_EQ(content.AnchorMax(), (engine::Vec2{1, 0.75f}));

    // The helper sits on an object of its own and outlives the popup. A listener left behind would
    // be called for a popup that no longer exists.
    env.engine->Destroy(popupObject);
    env.RunFrames(1);
    EXPECT_EQ(helper.updated.Count(), 0) << "stops listening when destroyed";
}

class ToggleTest : public ConsentFixture {
protected:
    // Builds a switch 150 wide with a handle 60 wide and a margin of 6, the numbers the expected
    // handle positions are worked out from. It stays inactive until its parts are wired, then runs
    // one frame.
    ToggleController& MakeToggle(const std::string& name) {
        engine::Object& object = env.engine->CreateObject(name);
        object.SetActive(false);
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta({150, 72});
        auto& image = object.AddComponent<engine::Image>();
        engine::Object& handle = env.engine->CreateObject("Handle", &object);
        auto& handleRect = handle.AddComponent<engine::RectTransform>();
        handleRect.SetSizeDelta({60, 60});
        auto& toggle = object.AddComponent<ToggleController>();
        toggle._toggle = &rect;
        toggle._handle = &handleRect;
        toggle._handleTransform = &handle;
        toggle._toggleBgImage = &image;
        toggle._handleOffset = 6;
        object.SetActive(true);
        env.RunFrames(1);
        return toggle;
    }
    // The position is local to the switch, so 0 is the middle and the two ends differ only in
    // sign.
    static float HandleX(const ToggleController& toggle) {
        return toggle._handleTransform->GetTransform().LocalPosition().x;
    }
};

TEST_F(ToggleTest, ShowsItsStateAtOnceAndSlidesToTheOther) {
    ToggleController& toggle = MakeToggle("Toggle");
    // Half the switch less half the handle less the margin: 75 - 30 - 6 = 39. The off position is
    // -39.
    EXPECT_FLOAT_EQ(HandleX(toggle), 150.0f / 2 - 60.0f / 2 - 6) << "on: handle at the right";
    EXPECT_EQ(toggle._toggleBgImage->GetColor(), toggle._onColorBg);

    toggle.Switching();
    env.RunFrames(1);
    EXPECT_TRUE(toggle.IsOn()) << "the new state reads only once the slide has ended";
    // The slide's length is not assumed; the wait ends when the switch itself reports that it has
    // stopped.
    ASSERT_TRUE(RunUntil([&] { return !toggle.IsSwitching(); }));
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FLOAT_EQ(HandleX(toggle), -(150.0f / 2 - 60.0f / 2 - 6));
    EXPECT_EQ(toggle._toggleBgImage->GetColor(), toggle._offColorBg);

    // Unlike Switching, SetState works at once: state and colour are checked without running a
    // frame.
    toggle.SetState(true);
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_EQ(toggle._toggleBgImage->GetColor(), toggle._onColorBg);
}

TEST_F(ToggleTest, TwoSwitchesSlidingTogetherEndTogether) {
    ToggleController& first = MakeToggle("First");
    ToggleController& second = MakeToggle("Second");
    first.Switching();
    second.Switching();
    // Stops at the first frame in which either switch has finished. The checks below then require
    // the other to have finished in that same frame.
    ASSERT_TRUE(RunUntil([&] { return !first.IsSwitching() || !second.IsSwitching(); }));
    EXPECT_FALSE(first.IsSwitching());
    EXPECT_FALSE(second.IsSwitching());
    EXPECT_FALSE(first.IsOn());
    EXPECT_FALSE(second.IsOn());
}

TEST_F(ToggleTest, StateSetDuringASlideWins) {
    ToggleController& toggle = MakeToggle("Toggle");
    toggle.Switching();
    env.RunFrames(1);
    // The slide was already heading for off. If its end merely inverted the current state, it
    // would turn this false back into true.
    toggle.SetState(false);
    // Gives the slide time to end, so that a late change of state would show.
    env.RunFrames(30);
    EXPECT_FALSE(toggle.IsSwitching());
    EXPECT_FALSE(toggle.IsOn()) << "the slide under way does not flip it back";
}

}  // namespace
