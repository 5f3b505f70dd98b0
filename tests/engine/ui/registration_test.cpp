// Every UI component is registered for templates with its fields.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInfo.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ui_test {
namespace {

// A target for the button's click calls by name.
class ClickCounter : public engine::Component {
public:
    // Makes both the type and its method known by name, which is how the template below refers to
    // them: a component type "ClickCounter" and a click method "ClickCounter.Count".
    static void Register(engine::ComponentRegistry& registry) {
        registry.Register<ClickCounter>("ClickCounter").Method("Count", &ClickCounter::Count);
    }
    void Count() { ++count; }
    int count = 0;
};

// Goes the whole way from JSON to pixels: registers the component types, instantiates a screen
// from a template, reads the fields back through the typed components, clicks the button and draws
// the canvas. Each value in the template differs from a plain default where it can, so a field
// that was not applied shows up.
TEST(UiRegistrationTest, TemplateBuildsAWorkingUiTree) {
    engine::ScreenInfo screen;
    // Half the template's reference resolution on both axes, so the scale is 0.5 whichever axis
    // the scaler matches. Declared before the engine, the screen is also destroyed after it.
    screen.SetPixelSize(540, 960);
    engine::Engine engine;
    screen.AttachTo(engine);
    // Types have to be registered before the template is instantiated, since it names its
    // components by string.
    engine::RegisterUiComponents(engine.Components());
    ClickCounter::Register(engine.Components());
    // Checks the names one by one, so a missing registration is reported by its name and not as a
    // template that failed to load.
    for (const char* type : {"RectTransform", "Canvas", "CanvasScaler", "CanvasGroup", "RectMask", "Image", "Text", "Button",
                             "Slider", "ScrollRect", "EventSystem"})
        EXPECT_NE(engine.Components().Find(type), nullptr) << type;

    // Enumerations are written as integers here: image type 1 reads back as Filled and alignment 4
    // as MiddleCenter, so renumbering either enum would change what templates mean. The click
    // target "@:ClickCounter" is given on Play, while the counter sits on the root.
    const auto tree = nlohmann::json::parse(R"({
      "name": "Screen",
      "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "fields": {"sortOrder": 3}},
        {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}},
        {"type": "CanvasGroup", "fields": {"alpha": 0.5, "interactable": true}},
        {"type": "ClickCounter"}
      ],
      "children": [
        {"name": "Play", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                               "anchoredPosition": [100, 200], "sizeDelta": [300, 120]}},
          {"type": "Image", "fields": {"color": [1, 0, 0, 1], "sprite": "textures/ui/play.png", "type": 1,
                                        "fillMethod": 0, "fillAmount": 0.5}},
          {"type": "Button", "fields": {"pressedColor": [0.5, 0.5, 0.5, 1],
                                         "onClickTargets": ["@:ClickCounter"], "onClickMethods": ["ClickCounter.Count"]}}
        ]},
        {"name": "Label", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "sizeDelta": [0, 100]}},
          {"type": "Text", "fields": {"text": "Level 3", "fontSize": 64, "alignment": 4, "color": [1, 1, 1, 1]}}
        ]},
        {"name": "Volume", "components": [
          {"type": "RectTransform"},
          {"type": "Slider", "fields": {"minValue": 0, "maxValue": 10, "value": 4, "wholeNumbers": true}}
        ]},
        {"name": "List", "components": [
          {"type": "RectTransform"}, {"type": "RectMask"},
          {"type": "ScrollRect", "fields": {"vertical": true, "horizontal": false, "inputEnabled": false}}
        ]},
        {"name": "Events", "components": [{"type": "EventSystem", "fields": {"dragThreshold": 24}}]}
      ]
    })");
    // Created before the template is instantiated, so that if no root comes back the last logged
    // line can explain why in the failure message.
    engine::MemoryLogSink log;
    engine::Object* root = engine.Templates().Instantiate(tree, "ui-test");
    ASSERT_NE(root, nullptr) << (log.Entries().empty() ? "" : log.Entries().back().line);

    auto* canvas = root->GetComponent<engine::Canvas>();
    EXPECT_EQ(canvas->SortOrder(), 3);
    // 960 / 1920 = 0.5, worked out by the scaler from the screen size and its template fields.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(root->GetComponent<engine::CanvasGroup>()->Alpha(), 0.5f);

    engine::Object* play = root->FindChild("Play");
    const auto* rt = play->GetComponent<engine::RectTransform>();
    EXPECT_EQ(rt->AnchoredPosition(), (engine::Vec2{100, 200}));
    EXPECT_EQ(rt->SizeDelta(), (engine::Vec2{300, 120}));
    const auto* image = play->GetComponent<engine::Image>();
    EXPECT_EQ(image->Sprite(), "textures/ui/play.png");
    EXPECT_EQ(image->ImageType(), engine::Image::Type::Filled);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);

    // The click reaches the method named in the template.
    play->GetComponent<engine::Button>()->OnPointerClick({});
    // The handler was called directly with default event data, so no event system or hit test is
    // involved. A count of 1 shows that both the target and the method name were resolved.
    EXPECT_EQ(root->GetComponent<ClickCounter>()->count, 1);

    const auto* text = root->FindChild("Label")->GetComponent<engine::Text>();
    EXPECT_EQ(text->GetText(), "Level 3");
    EXPECT_EQ(text->GetAlignment(), engine::Text::Alignment::MiddleCenter);
    // The value 4 fits the range 0 to 10 and is whole, so neither clamping nor rounding changes
    // it.
    EXPECT_FLOAT_EQ(root->FindChild("Volume")->GetComponent<engine::Slider>()->Value(), 4);
    EXPECT_FALSE(root->FindChild("List")->GetComponent<engine::ScrollRect>()->InputEnabled());
    EXPECT_FLOAT_EQ(root->FindChild("Events")->GetComponent<engine::EventSystem>()->DragThreshold(), 24);

    // Drawn at half scale: the button's 300x120 units are 150x60 pixels.
    const auto& list = canvas->BuildDrawList();
    // A lower bound only, because other elements may add quads; the checks below need just the
    // first.
    ASSERT_GE(list.Size(), 1u);
    // The root has no graphic and Play is its first child, so its image is drawn first.
    const auto& quad = list.Quads()[0];
    // The left edge is at 100 units, which is 50 pixels at half scale.
    EXPECT_NEAR(quad.vertices[0].position.x, 50, 1e-3f);
    EXPECT_NEAR(quad.vertices[2].position.x, 50 + 75, 1e-3f);  // half filled
    // The image's own alpha is 1; the half comes from the canvas group on the root.
    EXPECT_NEAR(quad.color.a, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace ui_test
