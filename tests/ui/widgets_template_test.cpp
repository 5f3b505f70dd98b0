// The widgets and the canvas helper are built from templates with their fields.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInfo.h"
#include "engine/ui/UiComponents.h"
#include "ui/canvas/CanvasComponents.h"
#include "ui/canvas/CanvasHelper.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/SheenFX.h"
#include "ui/widgets/UIAligner.h"
#include "ui/widgets/VantorelScrollRect.h"
#include "ui/widgets/WidgetComponents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Builds a panel with one child from JSON and reads the fields back from the live components. The
// sink, the screen and the registrations all come before Instantiate, because the template refers
// to component types by their names.
TEST(WidgetTemplates, BuildWithTheirFields) {
    engine::MemoryLogSink log;
    engine::ScreenInfo screen;
    engine::Engine engine;
    screen.AttachTo(engine);
    engine::RegisterUiComponents(engine.Components());
    RegisterWidgetComponents(engine.Components());
    Vantorel::RegisterCanvasComponents(engine.Components());

    // A reference starts with @, then a path of child names, then optionally a colon and a
    // component type. Paths start at the root of the tree, not at the object holding the field:
    // Fill's content names Fill itself, and Fill's "@:RectMask" means the mask on Panel. An empty
    // path is therefore the root.
    const auto tree = nlohmann::json::parse(R"({
      "name": "Panel",
      "components": [
        {"type": "RectTransform"},
        {"type": "RectMask"},
        {"type": "ProgressBar", "fields": {"_foreground": "@Fill", "_tip": "@Fill/Tip", "_progress": 0.5}},
        {"type": "UIAligner", "fields": {"_alignAxis": 4, "_xAnchor1": "@Fill", "_biasY": 0.25, "_bounds": [1, 2, 3]}},
        {"type": "CanvasHelper", "fields": {"safeAreaTransform": "@:RectTransform", "_reactToBanner": false}},
        {"type": "FlashColour", "fields": {"_time": 0.5, "_flashColour": [1, 0, 0, 1]}},
        {"type": "ConstantRotation", "fields": {"rotationPerSecond": [0, 0, 90]}},
        {"type": "TemporarySizeIncrease", "fields": {"_numScalesTodo": 2, "_timeToScale": 0.5}},
        {"type": "DisplayIcon", "fields": {"_icon": "icons/Star.png"}},
        {"type": "DeviceDisplay"}
      ],
      "children": [
        {"name": "Fill", "components": [
          {"type": "RectTransform"},
          {"type": "SheenFX", "fields": {"_mask": "@:RectMask", "_animationDirection": 2, "_duration": 0.4}},
          {"type": "VantorelScrollRect", "fields": {"content": "@Fill:RectTransform", "_inputEnabled": false, "horizontal": true}}
        ], "children": [{"name": "Tip"}]}
      ]
    })");
    engine::Object* panel = engine.Templates().Instantiate(tree, "test");
    // Stops here on failure, as everything below dereferences panel. The last log line is added as
    // the reason, with a check for an empty log because back() needs an entry.
    ASSERT_NE(panel, nullptr) << (log.Entries().empty() ? "" : log.Entries().back().line);
    engine::Object* fill = panel->FindChild("Fill");
    EXPECT_EQ(panel->GetComponent<ProgressBar>()->_foreground.Get(), fill);
    // Enums are stored in templates as numbers: 4 must read as XY here, and 2 as Left for the
    // sheen below. Reordering either enum would change what existing templates mean.
    EXPECT_EQ(panel->GetComponent<UIAligner>()->_alignAxis, UIAligner::AlignAxis::XY);
    EXPECT_EQ(panel->GetComponent<UIAligner>()->_bounds, (engine::Vec3{1, 2, 3}));
    EXPECT_FALSE(panel->GetComponent<Vantorel::CanvasHelper>()->_reactToBanner);
    EXPECT_EQ(fill->GetComponent<SheenFX>()->_animationDirection, Direction::Left);
    auto* scroll = fill->GetComponent<VantorelScrollRect>();
    EXPECT_FALSE(scroll->_inputEnabled);
    EXPECT_TRUE(scroll->Horizontal()) << "the scroll view's own fields are there too";
    // Non-null only if the reference to Fill's RectTransform was resolved into a live component.
    EXPECT_NE(scroll->Content(), nullptr);
}

}  // namespace
