// Animation channels reach the fields they name; unknown channels are refused.
#include "ui_fixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <functional>

namespace ui_test {
namespace {

class AnimatableTest : public UiTest {};

// Each channel is set by name through the Animatable base and read back through the component's
// own getter. Within one component the values all differ, so a channel that wrote to the wrong
// field would show.
TEST_F(AnimatableTest, ChannelsSetTheirFields) {
    engine::RectTransform& rt = MakeBox("Box", nullptr, {0, 0, 10, 10});
    auto& group = rt.GetObject().AddComponent<engine::CanvasGroup>();
    auto& image = rt.GetObject().AddComponent<engine::Image>();
    auto& text = MakeBox("Label", nullptr, {0, 0, 10, 10}).GetObject().AddComponent<engine::Text>();

    // `read` captures the components by reference and so sees the field as it is after the write.
    struct Case {
        engine::Animatable* target;
        const char* channel;
        float value;
        std::function<float()> read;
    };
    const Case cases[] = {
        {&rt, "anchoredPosition.x", 12, [&] { return rt.AnchoredPosition().x; }},
        {&rt, "anchoredPosition.y", -7, [&] { return rt.AnchoredPosition().y; }},
        {&rt, "sizeDelta.x", 300, [&] { return rt.SizeDelta().x; }},
        {&rt, "sizeDelta.y", 40, [&] { return rt.SizeDelta().y; }},
        {&rt, "anchorMin.x", 0.1f, [&] { return rt.AnchorMin().x; }},
        {&rt, "anchorMin.y", 0.2f, [&] { return rt.AnchorMin().y; }},
        {&rt, "anchorMax.x", 0.9f, [&] { return rt.AnchorMax().x; }},
        {&rt, "anchorMax.y", 0.8f, [&] { return rt.AnchorMax().y; }},
        {&rt, "pivot.x", 0, [&] { return rt.Pivot().x; }},
        {&rt, "pivot.y", 1, [&] { return rt.Pivot().y; }},
        {&group, "alpha", 0.3f, [&] { return group.Alpha(); }},
        {&image, "color.r", 0.1f, [&] { return image.GetColor().r; }},
        {&image, "color.g", 0.2f, [&] { return image.GetColor().g; }},
        {&image, "color.b", 0.3f, [&] { return image.GetColor().b; }},
        {&image, "color.a", 0.4f, [&] { return image.GetColor().a; }},
        {&image, "fillAmount", 0.6f, [&] { return image.FillAmount(); }},
        {&text, "color.a", 0.5f, [&] { return text.GetColor().a; }},
        {&text, "color.r", 0.25f, [&] { return text.GetColor().r; }},
        {&text, "fontSize", 72, [&] { return text.FontSize(); }},
    };
    // The cases run in order on the same objects and nothing is reset, so the last values stay for
    // the checks below.
    for (const Case& c : cases) {
        EXPECT_TRUE(c.target->SetAnimatedChannel(c.channel, c.value)) << c.channel;
        EXPECT_FLOAT_EQ(c.read(), c.value) << c.channel;
    }
    // Writing one axis leaves the other alone.
    EXPECT_FLOAT_EQ(rt.AnchoredPosition().x, 12);

    // Near misses: an axis that does not exist, a missing axis, an unknown field, a missing dot,
    // channels that belong to another component, and an empty name.
    const std::pair<engine::Animatable*, const char*> refused[] = {
        {&rt, "anchoredPosition.z"}, {&rt, "anchoredPosition"}, {&rt, "position.x"}, {&rt, "sizeDeltax"},
        {&group, "color.a"},         {&image, "fontSize"},       {&text, "fillAmount"}, {&image, ""},
    };
    // A refused write must change nothing either: had "sizeDeltax" been accepted for sizeDelta.x,
    // the 300 from the table would now be 1.
    for (const auto& [target, channel] : refused) EXPECT_FALSE(target->SetAnimatedChannel(channel, 1)) << channel;
    EXPECT_FLOAT_EQ(rt.SizeDelta().x, 300);

    // Values keep their ranges.
    group.SetAnimatedChannel("alpha", 1.5f);
    // Out-of-range values are clamped, not refused: 1.5 becomes 1 here, and the fill amount of -1
    // becomes 0.
    EXPECT_FLOAT_EQ(group.Alpha(), 1);
    image.SetAnimatedChannel("fillAmount", -1);
    EXPECT_FLOAT_EQ(image.FillAmount(), 0);
}

}  // namespace
}  // namespace ui_test
