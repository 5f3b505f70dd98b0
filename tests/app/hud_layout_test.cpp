// The in-game display laid out by the real template on phone shapes from 9:16 to 9:21, with
// and without a notch: no two of its elements overlap and each stays on the screen.
#include "app/lib/AppContext.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Lays out the real game screen at several phone sizes and checks where its elements land in
// screen pixels. For each shape the test starts a new application context, builds a canvas, puts
// the screen under it and turns each listed element into a Box through BoxOf. Each box must have a
// visible size and stay within the usable area, and then the boxes are compared pair by pair with
// Overlap.
struct Box {
    std::string name;
    float x0, y0, x1, y1;  // screen pixels
};

// The comparisons are strict, so boxes that only touch do not overlap: x ranges 0 to 10 and 10 to
// 20 fail on 10 < 10.
bool Overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

Box BoxOf(const engine::Object& root, const std::string& path) {
    const engine::Object* object = root.FindChild(path);
    const engine::RectTransform* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    // A wrong path or an object without a RectTransform gives an empty box. Its zero width then
    // fails the size check under a name that says what is missing.
    if (!rect) return {path + " (missing)", 0, 0, 0, 0};
    const auto corners = rect->WorldCorners();
    // Starts as a point at the first corner and grows to take in the others, so the result does
    // not depend on the corner order and also encloses a rotated element.
    Box box{path, corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const auto& c : corners) {
        box.x0 = std::min(box.x0, c.x), box.y0 = std::min(box.y0, c.y);
        box.x1 = std::max(box.x1, c.x), box.y1 = std::max(box.y1, c.y);
    }
    return box;
}

TEST(HudLayout, NoTwoElementsOverlapFromNineBySixteenToNineByTwentyOne) {
    struct Shape {
        int width, height;
        const char* safeArea;
    };
    // 540x960 is 9:16 and the other two sizes are both 9:20, at different pixel counts; each is
    // tried with and without the notch.
    const Shape shapes[] = {{540, 960, ""},    {720, 1600, ""},    {1080, 2400, ""},
                            {540, 960, "notch"}, {720, 1600, "notch"}, {1080, 2400, "notch"}};
    // Everything the player reads or touches during a level; the stage badges share one slot.
    const char* const elements[] = {
        "SafeArea/ReplayButton",      "SafeArea/Top/Progress/Current", "SafeArea/Top/Progress/Next",
        "SafeArea/Top/Progress/Bar",  "SafeArea/Top/Score",            "SafeArea/Top/NewBest",
        "SafeArea/Top/Stages",        "SafeArea/Bottom/Left/Pad",      "SafeArea/Bottom/Right/Pad",
        "SafeArea/Bottom/Caption",
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " + shape.safeArea);
        app::AppConfig config;
        config.width = shape.width;
        config.height = shape.height;
        config.safeArea = shape.safeArea;
        // The size and safe area go in through the configuration, so each shape needs a context of
        // its own.
        app::AppContext app(config);
        engine::Engine& engine = app.Engine();
        // The game's UI canvas, as the main scene sets it up.
        const auto canvas = nlohmann::json::parse(R"({"name": "UI", "components": [{"type": "Canvas"},
            {"type": "CanvasScaler", "fields": {"uiScaleMode": 1, "referenceResolution": [1080, 1920],
                                                "matchWidthOrHeight": 0.5}}]})");
        engine::Object* ui = engine.Templates().Instantiate(canvas, "test canvas");
        ASSERT_NE(ui, nullptr);
        engine::Object* screen = engine.Templates().Instantiate("Screens/GameScreen", ui);
        ASSERT_NE(screen, nullptr);

        // The notch takes 5% of the height. Screen y grows upwards, so at 1080x2400 it takes 120
        // pixels and the highest allowed edge is 2280.
        const float top = shape.safeArea[0] ? shape.height * 0.05f : 0;
        std::vector<Box> boxes;
        for (const char* path : elements) {
            const Box box = BoxOf(*screen, path);
            // Catches a missing or collapsed element, which could otherwise pass the overlap check
            // unnoticed.
            EXPECT_GT(box.x1 - box.x0, 1) << box.name;
            EXPECT_TRUE(box.x0 >= 0 && box.x1 <= shape.width && box.y0 >= 0 && box.y1 <= shape.height - top)
                << box.name << " leaves the screen or enters the notch: " << box.x0 << "," << box.y0 << " - " << box.x1
                << "," << box.y1;
            boxes.push_back(box);
        }
        // Starting j after i visits each pair once: ten elements make 45 pairs, of which two are
        // exempt below.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                // The bar runs between its two circles, which sit over its ends.
                const bool barAndCircle = boxes[i].name.ends_with("Current") || boxes[i].name.ends_with("Next");
                // Only the later element of a pair is tested for being the bar, so both circles
                // must stay ahead of it in the elements list.
                if (barAndCircle && boxes[j].name.ends_with("Bar")) continue;
                EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << boxes[i].name << " overlaps " << boxes[j].name;
            }
    }
}

}  // namespace
