// The UI pass puts images, sprites and text where the canvas lays them out.
#include "ui_pass_fixture.h"


namespace ui_pass_test {
namespace {


// A pixel to read, and whether it must be red or still the background.
struct Probe {
    int x, y;
    bool inside;
};

// Probes the corner pixels and their neighbours just outside, so a shift of one pixel fails: x 59
// is the last column (20 + 40 - 1) and 60 is already background. An upside-down image would land
// on y 120..169 and fail too.
void ExpectRedRectangle(const Pixels& frame, const char* what) {
    // The image spans x 20..59, y 30..79.
    const Probe probes[] = {{20, 30, true},  {59, 79, true},  {40, 55, true},  {19, 55, false},
                            {60, 55, false}, {40, 29, false}, {40, 80, false}, {100, 150, false}};
    for (const Probe& p : probes) {
        const auto px = frame.At(p.x, p.y);
        if (p.inside) EXPECT_TRUE(Near(px, 255, 0, 0)) << what << " inside at " << p.x << "," << p.y << ": " << Describe(px);
        else EXPECT_TRUE(IsBackground(px)) << what << " outside at " << p.x << "," << p.y << ": " << Describe(px);
    }
}

TEST_F(UiPassTest, ColouredImageCoversExactlyItsRectangle) {
    AddImage({20, 30, 40, 50}, {1, 0, 0, 1});
    Frame();
    ExpectRedRectangle(Grab(), "GL 3.3");
    EXPECT_EQ(_pass->LastFrame().quads, 1u);
}

// Runs the same fixture on an ES 3.0 context. SetUp replaces the base version instead of calling
// it, so Open runs once per test.
class UiPassEsTest : public UiPassTest {
protected:
    void SetUp() override { Open(engine::GlFlavor::Es30); }
};

TEST_F(UiPassEsTest, ShaderAndQuadsWorkOnGles) {
    AddImage({20, 30, 40, 50}, {1, 0, 0, 1});
    Frame();
    ExpectRedRectangle(Grab(), "GLES 3.0");
}

// Half red over the blue clear gives 0.5 * 255 = 127.5 in both channels; the tolerance of 3 takes
// up the rounding.
TEST_F(UiPassTest, TranslucentImageBlendsOverTheScene) {
    AddImage({0, 0, 40, 40}, {1, 0, 0, 0.5f});
    Frame();
    const auto px = At(Grab(), 20, 20);
    EXPECT_TRUE(Near(px, 128, 0, 127, 3)) << Describe(px);
}

// The images span 10..69 and 30..89 on both axes, so (50, 50) is in the overlap and the other two
// probes each lie in one image only.
TEST_F(UiPassTest, LaterImagesDrawOverEarlierOnes) {
    AddImage({10, 10, 60, 60}, {1, 0, 0, 1});
    AddImage({30, 30, 60, 60}, {0, 1, 0, 1});
    Frame();
    const Pixels frame = Grab();
    EXPECT_TRUE(Near(At(frame, 20, 20), 255, 0, 0)) << Describe(At(frame, 20, 20));
    EXPECT_TRUE(Near(At(frame, 50, 50), 0, 255, 0)) << "the overlap shows the later image: " << Describe(At(frame, 50, 50));
    EXPECT_TRUE(Near(At(frame, 80, 80), 0, 255, 0)) << Describe(At(frame, 80, 80));
}

TEST_F(UiPassTest, SpriteIsSampledRightSideUpAndTinted) {
    // 4x4: the top two rows green, the bottom two red (file rows run top to bottom).
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool top = y < 2;
            rows.insert(rows.end(), {std::uint8_t(top ? 0 : 255), std::uint8_t(top ? 255 : 0), 0, 255});
        }
    // Goes into the folder that Open gave to the pass, where the bare sprite name is looked up.
    ASSERT_TRUE(WriteTestPng((_assets / "two_tone.png").string(), 4, 4, rows));
    engine::Image& image = AddImage({20, 20, 80, 80}, {1, 1, 1, 1});
    image.SetSprite("two_tone.png");
    Frame();
    const Pixels frame = Grab();
    // The image spans y 20..99 and its colours meet at y 60. Probes at 90 and 30 stay a full texel
    // (20 pixels) clear of that seam, where filtering could mix them.
    EXPECT_TRUE(Near(At(frame, 60, 90), 0, 255, 0, 8)) << "top half: " << Describe(At(frame, 60, 90));
    EXPECT_TRUE(Near(At(frame, 60, 30), 255, 0, 0, 8)) << "bottom half: " << Describe(At(frame, 60, 30));
    EXPECT_TRUE(IsBackground(At(frame, 10, 60)));

    // Changed after a first draw, so the next frame must pick up the new colour: 0.5 * 255 rounds
    // to 128 in green.
    image.SetColor({0.5f, 0.5f, 0.5f, 1});
    Frame();
    const auto tinted = At(Grab(), 60, 90);
    EXPECT_TRUE(Near(tinted, 0, 128, 0, 4)) << "colour multiplies the sample: " << Describe(tinted);
}

// Two frames are drawn because a message repeated per frame would show up only in the second.
// White times the green tint leaves pure green.
TEST_F(UiPassTest, MissingSpriteLogsOnceAndDrawsWhiteTimesColour) {
    engine::MemoryLogSink log;
    AddImage({20, 20, 40, 40}, {0, 1, 0, 1}).SetSprite("no_such_sprite.png");
    Frame();
    Frame();
    const auto px = At(Grab(), 40, 40);
    EXPECT_TRUE(Near(px, 0, 255, 0)) << Describe(px);
    int lines = 0;
    // The comparison adds 1 for an entry that names the sprite and 0 otherwise.
    for (const auto& entry : log.Entries()) lines += entry.line.find("no_such_sprite.png") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// Counts bright pixels (text is white on blue) inside and outside a rectangle.
std::pair<int, int> BrightPixels(const Pixels& frame, engine::UiRect r) {
    int inside = 0, outside = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const auto px = frame.At(x, y);
            // Red tells text from background: white has 255, blue has 0. The cut at 128 drops the
            // fainter half of the smoothed glyph edges.
            if (px[0] < 128) continue;
            // The upper bounds are exclusive, so a box at x 10 with width 100 takes columns
            // 10..109.
            const bool in = x >= r.x && x < r.XMax() && y >= r.y && y < r.YMax();
            (in ? inside : outside) += 1;
        }
    return {inside, outside};
}

// Pixel counts are compared with loose bounds rather than exact values, so the test does not
// depend on the precise shape of the glyphs. The two quads are one for each letter of "HI".
TEST_F(UiPassTest, TextLabelDrawsGlyphsInsideItsRectangle) {
    const engine::UiRect box{10, 100, 100, 60};
    auto& text = Box("Label", box).GetObject().AddComponent<engine::Text>();
    text.SetColor({1, 1, 1, 1});
    text.SetFontSize(40);
    text.SetAlignment(engine::Text::Alignment::MiddleCenter);
    text.SetText("HI");
    Frame();
    const auto [inside, outside] = BrightPixels(Grab(), box);
    EXPECT_GT(inside, 150) << "the glyphs show";
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(_pass->LastFrame().quads, 2u);
    EXPECT_EQ(_pass->TextureCount(), 1u) << "one atlas for the font";

    // An 'I' alone is a narrow bar: far fewer pixels, still centred in the box.
    text.SetText("I");
    Frame();
    const auto [narrow, stray] = BrightPixels(Grab(), box);
    EXPECT_GT(narrow, 40);
    EXPECT_LT(narrow, inside);
    EXPECT_EQ(stray, 0);
}

// The images lie 2 pixels apart, so they merge by shared state and not by touching.
TEST_F(UiPassTest, QuadsSharingTextureAndClipAreOneDrawCall) {
    for (int i = 0; i < 10; ++i) AddImage({static_cast<float>(i * 10), 0, 8, 8}, {1, 0, 0, 1});
    Frame();
    EXPECT_EQ(_pass->LastFrame().quads, 10u);
    EXPECT_EQ(_pass->LastFrame().drawCalls, 1);
}

// Reserves room for 2 quads and 1 batch, so that an ordinary small scene already exceeds the quad
// reserve.
class UiPassSmallBufferTest : public UiPassTest {
protected:
    void SetUp() override { Open(engine::GlFlavor::Desktop33, {.reservedQuads = 2, .reservedBatches = 1}); }
};

TEST_F(UiPassSmallBufferTest, GrowsPastItsReservedSizeAndDrawsEverything) {
    for (int i = 0; i < 12; ++i) AddImage({static_cast<float>(i * 10), 0, 8, 8}, {0, 1, 0, 1});
    Frame();
    const Pixels frame = Grab();
    // Reads the middle of each 8-pixel image, from x 4 to x 114. Checking all 12 shows a quad lost
    // or overwritten while the buffers grow.
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(Near(At(frame, i * 10 + 4, 4), 0, 255, 0)) << "quad " << i;
}

}  // namespace
}  // namespace ui_pass_test
