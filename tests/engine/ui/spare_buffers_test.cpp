// Labels and images made after others went take their buffers: the new one allocates
// nothing for its layout buffers, default font path or sprite, and starts as a new one does.
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr const char* kSprite = "Screens/sprites/a_sprite_past_the_small_string.png";
constexpr const char* kLabel = "A label longer than a small string";

TEST(SpareBuffersTest, ALabelAndAnImageMadeAfterOthersWentAllocateNothingAndStartAfresh) {
    {
        std::optional<engine::Text> text;
        text.emplace();
        text->SetText(kLabel);
        text->SetFontPath("/a/font/path/as/long/as/the/default/font/path/is.ttf");
        std::optional<engine::Image> image;
        image.emplace();
        image->SetSprite(kSprite);
    }
    std::optional<engine::Text> text;
    std::optional<engine::Image> image;
    {
        test::AllocationScope scope;
        text.emplace();
        image.emplace();
        EXPECT_EQ(scope.Count(), 0u);
    }
    EXPECT_TRUE(text->GetText().empty());
    EXPECT_EQ(text->FontPath(), engine::Font::kDefaultPath);
    EXPECT_TRUE(image->Sprite().empty());
    {
        test::AllocationScope scope;
        text->SetText(kLabel);
        image->SetSprite(kSprite);
        EXPECT_EQ(scope.Count(), 0u);
    }
    EXPECT_EQ(text->GetText(), kLabel);
    EXPECT_EQ(image->Sprite(), kSprite);
}

}  // namespace
