// Canvas groups: alpha multiplies, interactable and blocksRaycasts combine down the tree.
#include "ui_fixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace ui_test {
namespace {

// Checks how canvas groups combine along a chain of ancestors, and that the effects reach both the
// draw list and the buttons. One table-driven test compares the state resolved for a leaf with the
// alpha of the quad drawn for it, so the query and the drawing can't drift apart. The others cover
// a group that is switched off and a button that turns to its disabled look because of a group
// above it.
class GroupTest : public UiTest {};

TEST_F(GroupTest, GroupStateInheritsDownTheHierarchy) {
    struct GroupSetup {
        float alpha;
        bool interactable, blocks, ignoreParents;
    };
    struct Case {
        const char* what;
        GroupSetup outer, inner;
        engine::CanvasGroup::State expected;  // at a leaf under both
    };
    // Alphas multiply, 0.5 * 0.5 = 0.25, while each flag holds only if both groups allow it. In
    // the last row the inner group cuts the chain: alpha is 0.8 instead of 0.2 * 0.8 = 0.16, and
    // the outer group's false flags are dropped too.
    const Case cases[] = {
        {"alphas multiply", {0.5f, true, true, false}, {0.5f, true, true, false}, {0.25f, true, true}},
        {"a non-interactable parent wins", {1, false, true, false}, {1, true, true, false}, {1, false, true}},
        {"a non-blocking child is enough", {1, true, true, false}, {1, true, false, false}, {1, true, false}},
        {"ignoring parents starts afresh", {0.2f, false, false, false}, {0.8f, true, true, true}, {0.8f, true, true}},
    };
    for (const Case& c : cases) {
        engine::RectTransform& outer = MakeBox("Outer", nullptr, {0, 0, 100, 100});
        engine::RectTransform& inner = MakeBox("Inner", &outer.GetObject(), {0, 0, 100, 100});
        engine::Image& leaf = MakeImage("Leaf", &inner.GetObject(), {0, 0, 10, 10});
        // The groups are attached after the leaf exists, so its state must come from the tree as
        // it stands, not from when the leaf was created.
        for (auto [object, setup] : {std::pair{&outer.GetObject(), c.outer}, std::pair{&inner.GetObject(), c.inner}}) {
            auto& group = object->AddComponent<engine::CanvasGroup>();
            group.SetAlpha(setup.alpha);
            group.SetInteractable(setup.interactable);
            group.SetBlocksRaycasts(setup.blocks);
            group.SetIgnoreParentGroups(setup.ignoreParents);
        }
        // The leaf carries no group itself; everything it reports comes from its ancestors.
        const auto state = engine::CanvasGroup::EffectiveState(leaf.GetObject());
        EXPECT_FLOAT_EQ(state.alpha, c.expected.alpha) << c.what;
        EXPECT_EQ(state.interactable, c.expected.interactable) << c.what;
        EXPECT_EQ(state.blocksRaycasts, c.expected.blocksRaycasts) << c.what;

        // The draw walk applies the same alpha to the leaf's colour.
        const auto& list = canvas->BuildDrawList();
        // Outer and inner have no graphic, so the leaf is the only quad.
        ASSERT_EQ(list.Size(), 1u) << c.what;
        EXPECT_FLOAT_EQ(list.Quads()[0].color.a, c.expected.alpha) << c.what;
        // Removes the whole subtree; a leaf left from an earlier pass would add a second quad to
        // the next one.
        engine.DestroyImmediate(outer.GetObject());
    }
}

TEST_F(GroupTest, DisabledGroupHasNoEffect) {
    engine::RectTransform& panel = MakeBox("Panel", nullptr, {0, 0, 100, 100});
    auto& group = panel.GetObject().AddComponent<engine::CanvasGroup>();
    group.SetAlpha(0.1f);
    group.SetInteractable(false);
    group.SetEnabled(false);
    // Asked on the object that holds the group, so this also covers an object's own group. Its
    // stored values, 0.1 and false, are ignored in favour of the neutral ones.
    EXPECT_TRUE(engine::CanvasGroup::EffectiveState(panel.GetObject()).interactable);
    EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveState(panel.GetObject()).alpha, 1.0f);
}

TEST_F(GroupTest, ButtonUnderANonInteractableGroupIsDisabledAndTintedSo) {
    engine::RectTransform& panel = MakeBox("Panel", nullptr, {0, 0, 200, 200});
    auto& group = panel.GetObject().AddComponent<engine::CanvasGroup>();
    engine::Image& image = MakeImage("Button", &panel.GetObject(), {0, 0, 100, 100});
    auto& button = image.GetObject().AddComponent<engine::Button>();
    // The third colour is the disabled one; its alpha of 0.4 makes it recognisable in the drawn
    // quad.
    button.SetColors({1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.2f, 0.2f, 0.4f});
    EXPECT_EQ(button.CurrentState(), engine::Button::State::Normal);

    group.SetInteractable(false);
    Frames(1);  // the tint follows the groups once per frame
    // The button's own interactable flag was never touched; the answer includes the groups above
    // it.
    EXPECT_FALSE(button.IsInteractable());
    EXPECT_EQ(button.CurrentState(), engine::Button::State::Disabled);
    EXPECT_EQ(image.Tint(), (engine::Color{0.2f, 0.2f, 0.2f, 0.4f}));
    // The tint multiplies into the drawn colour. The group's alpha is still 1, so 0.4 comes from
    // the tint alone.
    EXPECT_FLOAT_EQ(canvas->BuildDrawList().Quads()[0].color.a, 0.4f);
}

}  // namespace
}  // namespace ui_test
