// A static UI (images, a sprite, text) draws frame after frame without touching the heap.
#include "ui_pass_fixture.h"
#include "support/CountingAllocator.h"

namespace ui_pass_test {
namespace {

TEST_F(UiPassTest, StaticUiAllocatesNothingPerFrame) {
    for (int i = 0; i < 20; ++i) AddImage({static_cast<float>(i % 10) * 12, static_cast<float>(i / 10) * 12, 10, 10}, {1, 0, 0, 1});
    AddImage({0, 40, 50, 50}, {1, 1, 1, 1}).SetSprite("absent.png");  // the white stand-in is cached too
    auto& text = Box("Label", {0, 100, 120, 50}).GetObject().AddComponent<engine::Text>();
    text.SetColor({1, 1, 1, 1});
    text.SetFontSize(24);
    text.SetText("Score 1,234");
    for (int i = 0; i < 3; ++i) _pass->Draw(*_engine);  // first use loads the textures
    const test::AllocationScope scope;
    for (int i = 0; i < 10; ++i) _pass->Draw(*_engine);
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_GE(_pass->LastFrame().quads, 30u);
}

}  // namespace
}  // namespace ui_pass_test
