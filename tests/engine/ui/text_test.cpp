// Text labels: the font, measured widths, glyph layout, best fit and the missing-font fallback.
#include "ui_fixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "support/TemporaryFolder.h"

#include <fstream>

namespace ui_test {
namespace {

// Tests that read the draw list see the quads of each label still on the canvas, so quad counts
// and ink spans depend on how many labels a test has left alive.
class TextTest : public UiTest {
protected:
    // The null parent puts the box straight under the canvas, so `r` is in canvas units from the
    // canvas's bottom-left corner.
    engine::Text& MakeText(const std::string& text, float size, engine::UiRect r = {0, 0, 600, 200}) {
        auto& label = MakeBox("Label", nullptr, r).GetObject().AddComponent<engine::Text>();
        label.SetText(text);
        label.SetFontSize(size);
        return label;
    }
    // Horizontal extent of the glyph quads in the canvas's draw list.
    std::pair<float, float> InkSpan() {
        // Building here also refreshes the list that `canvas->DrawList()` returns, so a caller can
        // inspect the same quads after this call. The span covers the whole canvas and means one
        // label's ink only while that label is alone.
        const auto& list = canvas->BuildDrawList();
        // The limits start reversed so that the first vertex replaces both; a list with no quads
        // gives back {1e9, -1e9}.
        float lo = 1e9f, hi = -1e9f;
        for (const auto& q : list.Quads())
            for (const auto& v : q.vertices) lo = std::min(lo, v.position.x), hi = std::max(hi, v.position.x);
        return {lo, hi};
    }
};

TEST_F(TextTest, DefaultFontIsBakedIntoAnAtlas) {
    const auto font = engine::Font::Load(engine::Font::kDefaultPath);
    ASSERT_FALSE(font->IsFallback()) << "fonts-dejavu-core provides the default font";
    // Comparing pointers shows that a second load of the same path shares the first font instead
    // of baking another.
    EXPECT_EQ(engine::Font::Load(engine::Font::kDefaultPath).get(), font.get());
    EXPECT_GT(font->AtlasWidth(), 0);
    // The atlas holds one element per texel, so its size is exactly width times height.
    EXPECT_EQ(font->AtlasPixels().size(), static_cast<std::size_t>(font->AtlasWidth() * font->AtlasHeight()));
    EXPECT_GT(font->Ascent(), 0);
    EXPECT_LT(font->Descent(), 0);
    EXPECT_TRUE(font->GetGlyph(U'A').visible);
    // A space still has a glyph to advance by, but gives nothing to draw.
    EXPECT_FALSE(font->GetGlyph(U' ').visible);
    // Outside the baked range: the question mark.
    EXPECT_EQ(&font->GetGlyph(U'\u4E2D'), &font->GetGlyph(U'?'));
}

TEST_F(TextTest, WidthGrowsWithTextAndFontSize) {
    const char* texts[] = {"1", "12", "1,234", "1,234,567"};
    for (const float size : {20.0f, 40.0f}) {
        // The comparison starts again for each font size, since "1" at 40 need not be wider than
        // "1,234,567" at 20.
        float previous = 0;
        for (const char* text : texts) {
            engine::Text& label = MakeText(text, size);
            EXPECT_GT(label.PreferredWidth(), previous) << text << " at " << size;
            previous = label.PreferredWidth();
            // The width is stored before this line because `label` dangles once its object is
            // destroyed.
            engine.DestroyImmediate(label.GetObject());
        }
    }
    engine::Text& small = MakeText("Level 12", 20);
    engine::Text& large = MakeText("Level 12", 40);
    // Measurement scales linearly with the font size: doubling 20 to 40 doubles both width and
    // height, with no rounding to whole pixels.
    EXPECT_NEAR(large.PreferredWidth(), 2 * small.PreferredWidth(), 1e-3f);
    EXPECT_NEAR(large.PreferredHeight(), 2 * small.PreferredHeight(), 1e-3f);

    // More lines, more height; the width is the widest line's.
    engine::Text& two = MakeText("Level 12\nOK", 20);
    EXPECT_GT(two.PreferredHeight(), 1.5f * small.PreferredHeight());
    EXPECT_FLOAT_EQ(two.PreferredWidth(), small.PreferredWidth());
}

TEST_F(TextTest, GlyphQuadsFollowTheAlignment) {
    // The box runs from x = 100 to x = 700, so its centre is 400. If the text measured 150 wide,
    // the three cases below would expect centres of 175, 400 and 625.
    engine::Text& label = MakeText("WWW", 50, {100, 0, 600, 200});
    const float width = label.PreferredWidth();
    struct Case {
        engine::Text::Alignment alignment;
        float inkCentre;  // where the run of glyphs sits
    };
    const Case cases[] = {
        {engine::Text::Alignment::UpperLeft, 100 + width / 2},
        {engine::Text::Alignment::MiddleCenter, 400},
        {engine::Text::Alignment::LowerRight, 700 - width / 2},
    };
    for (const Case& c : cases) {
        label.SetAlignment(c.alignment);
        const auto [lo, hi] = InkSpan();
        EXPECT_EQ(canvas->DrawList().Size(), 3u);
        // The ink does not fill the measured width exactly, because glyphs have blank space at
        // their sides, hence a tolerance of a tenth of the width.
        EXPECT_NEAR((lo + hi) / 2, c.inkCentre, width * 0.1f) << static_cast<int>(c.alignment);
    }
    // Glyphs sample the font's atlas.
    const auto* texture = canvas->DrawList().Texture(canvas->DrawList().Quads()[0].texture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->font, &label.GetFont());
}

TEST_F(TextTest, BestFitShrinksLongTextIntoItsRectangle) {
    engine::Text& label = MakeText("A rather long line of text", 40, {0, 0, 200, 100});
    label.SetBestFit(true, 8, 80);
    const float size = label.ResolvedFontSize({200, 100});
    EXPECT_LT(size, 40);
    EXPECT_GE(size, 8);
    // PreferredWidth is measured at FontSize, here 40, so it is scaled to the fitted size first. A
    // text 500 wide at 40 would need size 16 to fill 200 units; the extra 0.01 allows for float
    // rounding.
    EXPECT_LE(label.PreferredWidth() * size / label.FontSize(), 200.01f);
    // A short text grows up to the maximum that fits.
    label.SetText("Hi");
    // The same rectangle now gives a size above the label's own 40, so the fit must follow the new
    // text and not keep the earlier result.
    EXPECT_GT(label.ResolvedFontSize({200, 100}), 40);
    EXPECT_LE(label.ResolvedFontSize({200, 100}), 80);
}

TEST_F(TextTest, MissingFontLogsOnceAndFallsBackToBoxes) {
    // The sink exists before either label asks for the missing font, so it can collect that first
    // failure.
    engine::MemoryLogSink log;
    const test::TemporaryFolder folder;  // a fresh path each run: the font cache remembers failures
    const std::string missing = (folder / "missing.ttf").string();
    engine::Text& a = MakeText("123", 30);
    engine::Text& b = MakeText("123456", 30);
    a.SetFontPath(missing);
    b.SetFontPath(missing);
    EXPECT_TRUE(a.GetFont().IsFallback());
    EXPECT_EQ(&a.GetFont(), &b.GetFont());
    EXPECT_EQ(log.Count(missing), 1);
    EXPECT_GT(a.PreferredWidth(), 0);
    EXPECT_GT(b.PreferredWidth(), a.PreferredWidth());
    EXPECT_GT(a.PreferredHeight(), 0);
    // The two labels give 3 + 6 = 9 quads.
    EXPECT_EQ(canvas->BuildDrawList().Size(), 9u);  // a box per visible character
    // Drawing uses the fallback already chosen, so the count must not have grown since the check
    // above.
    EXPECT_EQ(log.Count(missing), 1);
}

TEST_F(TextTest, FileThatIsNotAFontAndBrokenTextAreSurvived) {
    test::TemporaryFolder folder;
    const std::string path = (folder / "broken.ttf").string();
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // label loads the path.
    std::ofstream(path) << "not a font at all";
    engine::MemoryLogSink log;
    // FF and FE never occur in UTF-8, and E2 82 starts a three-byte sequence whose last byte is
    // absent.
    engine::Text& label = MakeText("\xff\xfe ok \xe2\x82", 30);  // malformed UTF-8
    label.SetFontPath(path);
    EXPECT_TRUE(label.GetFont().IsFallback());
    EXPECT_EQ(log.Count("not a usable TrueType font"), 1);
    EXPECT_GT(label.PreferredWidth(), 0);
    canvas->BuildDrawList();
}

}  // namespace
}  // namespace ui_test
