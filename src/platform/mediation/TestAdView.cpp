/*
 * Builds a fixed tree of UI objects once and then, late in each frame, advances the test network's
 * clock and copies the network's screen state onto those objects. State flows one way, from the
 * network to the view, while taps go back through button listeners that look up the current
 * network when they fire. A single registered instance does this work, and a second component of
 * the type stays unbuilt and idle. Sizes are set in points multiplied by a density scale, and
 * positions come from the safe area turned into anchor fractions.
 */
#include "platform/mediation/TestAdView.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInfo.h"
#include "engine/ui/Text.h"
#include "platform/mediation/TestAdNetwork.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace platform {
namespace {

// Set in OnCreate and cleared in OnDestroy, so it is null before the first view and after the
// registered one goes.
TestAdView* g_instance = nullptr;

constexpr engine::Color kStripColour{0.10f, 0.10f, 0.12f, 1};
constexpr engine::Color kBannerColour{0.16f, 0.45f, 0.85f, 1};
constexpr engine::Color kCreativeColour{0.09f, 0.20f, 0.38f, 1};
constexpr engine::Color kLabelColour{1.0f, 0.80f, 0.20f, 1};
constexpr engine::Color kTextColour{1, 1, 1, 1};
constexpr engine::Color kBarBackColour{1, 1, 1, 0.25f};
constexpr engine::Color kBarColour{1.0f, 0.80f, 0.20f, 1};
constexpr engine::Color kCloseColour{0, 0, 0, 0.6f};
constexpr float kBannerWidth = 320;  // points, the standard banner

// Screen pixels per point, as the device's density gives them.
float PointScale(const engine::Engine& engine) {
    // The clamp keeps low densities from shrinking the ads: 96 dpi gives 0.48 and is raised to 1,
    // 400 dpi gives 2, and anything from 1000 dpi up stays at 5.
    return std::clamp(engine::ScreenInfo::Of(engine).Dpi() / 200.0f, 1.0f, 5.0f);
}

// With the size delta at zero the rectangle equals its anchor span exactly. Callers whose anchors
// meet in a point or a line must set a size afterwards, or the object has no extent in that
// direction.
engine::RectTransform& Rect(engine::Object& object, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                            engine::Vec2 pivot = {0.5f, 0.5f}) {
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetSizeDelta({0, 0});
    return rect;
}

engine::Object& Child(engine::Object& parent, std::string name) {
    return parent.GetEngine().CreateObject(std::move(name), &parent);
}

engine::Image& Fill(engine::Object& object, engine::Color colour, bool raycast) {
    auto& image = object.AddComponent<engine::Image>();
    image.SetColor(colour);
    image.SetRaycastTarget(raycast);
    return image;
}

engine::Text& Label(engine::Object& object, std::string_view text, float size, engine::Color colour,
                    engine::Text::Alignment alignment = engine::Text::Alignment::MiddleCenter) {
    auto& label = object.AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(colour);
    label.SetAlignment(alignment);
    label.SetRaycastTarget(false);
    return label;
}

}  // namespace

std::unique_ptr<TestAdNetwork> CreateTestAdNetwork(TestAdNetworkConfig config) {
    auto network = std::make_unique<TestAdNetwork>(std::move(config));
    // Without a running engine the network is still returned, only without a view to draw it or to
    // pump its clock.
    if (engine::Engine* engine = engine::Engine::Current()) TestAdView::EnsureFor(*engine);
    return network;
}

TestAdView* TestAdView::Instance() { return g_instance; }

// Registration is left to OnCreate, so the check here and the one there look at the same pointer.
void TestAdView::EnsureFor(engine::Engine& engine) {
    if (g_instance) return;
    engine::Object& root = engine.CreateObject("TestAdNetwork");
    engine.DontDestroyOnLoad(root);
    root.AddComponent<TestAdView>();
}

void TestAdView::OnCreate() {
    // A second view returns before Build, so its handles stay empty and OnLateFrame turns it away
    // as well.
    if (g_instance) return;
    g_instance = this;
    Build();
    Sync();
}

void TestAdView::OnDestroy() {
    // An unregistered duplicate may be destroyed while the real view lives, and must not clear the
    // pointer to it.
    if (g_instance == this) g_instance = nullptr;
}

// Checks the whole hierarchy because Sync leaves the button's own flag untouched once the creative
// is hidden: the button can be active itself under an inactive parent.
engine::Object* TestAdView::VisibleCloseButton() const {
    engine::Object* close = _close.Get();
    return close && close->ActiveInHierarchy() ? close : nullptr;
}

void TestAdView::Build() {
    engine::Object& root = GetObject();
    root.AddComponent<engine::Canvas>().SetSortOrder(kSortOrder);
    const float s = PointScale(GetEngine());

    // The banner: a strip across the screen holding the 320-point creative.
    engine::Object& banner = Child(root, "Banner");
    // Only a starting place along the top edge; LayOutBanner replaces these anchors before the
    // banner is switched on.
    Rect(banner, {0, 1}, {1, 1}, {0.5f, 1});
    // The strip takes raycasts without having a button of its own, so a tap beside the ad lands on
    // it and reports no click.
    Fill(banner, kStripColour, true);
    engine::Object& ad = Child(banner, "Ad");
    auto& adRect = Rect(ad, {0.5f, 0}, {0.5f, 1});
    Fill(ad, kBannerColour, true);
    engine::Object& adLabel = Child(ad, "Label");
    Rect(adLabel, {0, 0}, {1, 1});
    Label(adLabel, "Test Ad  ·  320 x 50 banner", 14 * s, kTextColour);
    ad.AddComponent<engine::Button>().OnClick().AddListener([] {
        // The vendors' banner clicks reach no notice the game listens to.
        engine::LogInfo("[TestAdNetwork | Click] The test banner was clicked; nothing is opened");
    });
    // Kept as handles, and each use checks Get() for null before touching the object.
    _banner = &banner;
    _bannerAd = &adRect;

    // The full-screen creative; its body is the click area.
    engine::Object& creative = Child(root, "Creative");
    Rect(creative, {0, 0}, {1, 1});
    Fill(creative, kCreativeColour, true);
    _creative = &creative;
    creative.AddComponent<engine::Button>().OnClick().AddListener([] {
        // The network is looked up at the tap rather than captured, so the listener holds no
        // pointer to a network that has been replaced or destroyed.
        if (TestAdNetwork* network = TestAdNetwork::Current()) network->ClickCreative();
    });
    // What the creative shows stays inside the safe area; its colour covers the whole screen.
    engine::Object& content = Child(creative, "Content");
    _content = &Rect(content, {0, 0}, {1, 1});
    engine::Object& testLabel = Child(content, "TestAdLabel");
    // Both anchors are the same point, so the size delta is the full size. The pivot on the top
    // edge makes the offset of -24 points a gap below the top of the safe area.
    auto& testLabelRect = Rect(testLabel, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
    testLabelRect.SetSizeDelta({160 * s, 40 * s});
    testLabelRect.SetAnchoredPosition({0, -24 * s});
    Label(testLabel, "Test Ad", 22 * s, kLabelColour);
    engine::Object& title = Child(content, "Title");
    // Stretched sideways and flat vertically: the width follows the content and only the height
    // comes from the size delta. Measured from the middle in points, the title takes +10 to +70,
    // the countdown -40 to 0 and the progress bar -76 to -64, so none of them overlap.
    auto& titleRect = Rect(title, {0, 0.5f}, {1, 0.5f});
    titleRect.SetSizeDelta({0, 60 * s});
    titleRect.SetAnchoredPosition({0, 40 * s});
    _title = &Label(title, "", 26 * s, kTextColour);
    engine::Object& countdown = Child(content, "Countdown");
    auto& countdownRect = Rect(countdown, {0, 0.5f}, {1, 0.5f});
    countdownRect.SetSizeDelta({0, 40 * s});
    countdownRect.SetAnchoredPosition({0, -20 * s});
    _countdown = &Label(countdown, "", 18 * s, kTextColour);

    engine::Object& progress = Child(content, "Progress");
    auto& progressRect = Rect(progress, {0.1f, 0.5f}, {0.9f, 0.5f});
    progressRect.SetSizeDelta({0, 12 * s});
    progressRect.SetAnchoredPosition({0, -70 * s});
    Fill(progress, kBarBackColour, false);
    engine::Object& bar = Child(progress, "Bar");
    Rect(bar, {0, 0}, {1, 1});
    engine::Image& barImage = Fill(bar, kBarColour, false);
    // The bar keeps its full rectangle, and Sync shows progress through the fill amount alone,
    // with no layout change.
    barImage.SetImageType(engine::Image::Type::Filled);
    barImage.SetFillMethod(engine::Image::FillMethod::Horizontal);
    barImage.SetFillAmount(0);
    _progress = &progress;
    _progressFill = &barImage;

    engine::Object& close = Child(content, "CloseButton");
    // Anchor and pivot share the top right corner, so the negative offsets move the button inwards
    // by 12 points on both axes.
    auto& closeRect = Rect(close, {1, 1}, {1, 1}, {1, 1});
    closeRect.SetSizeDelta({44 * s, 44 * s});
    closeRect.SetAnchoredPosition({-12 * s, -12 * s});
    Fill(close, kCloseColour, true);
    close.AddComponent<engine::Button>().OnClick().AddListener([] {
        if (TestAdNetwork* network = TestAdNetwork::Current()) network->CloseCreative();
    });
    engine::Object& cross = Child(close, "Label");
    Rect(cross, {0, 0}, {1, 1});
    Label(cross, "X", 24 * s, kTextColour);
    _close = &close;
}

void TestAdView::LayOutBanner(float scale) {
    engine::Object* banner = _banner.Get();
    engine::RectTransform* ad = _bannerAd.Get();
    auto* strip = banner ? banner->GetComponent<engine::RectTransform>() : nullptr;
    const TestAdNetwork* network = TestAdNetwork::Current();
    if (!strip || !ad || !network) return;
    const TestAdScreen& screen = network->Screen();
    const engine::ScreenInfo& info = engine::ScreenInfo::Of(GetEngine());
    const engine::UiRect safe = info.SafeArea();
    const engine::Vec2 pixels = info.PixelSize();
    // Rounded up to whole pixels: a 50-point banner at scale 1.25 is 62.5 and becomes 63.
    const float height = std::ceil(screen.bannerHeight * scale);
    const auto position = static_cast<std::int32_t>(screen.bannerPosition);
    // Rows: top (0-2), centre (3), bottom (4-6); columns: left, centre, right.
    float y = safe.y + safe.height - height;
    // y grows upwards from the bottom edge. With a safe area from 0 to 1000 and a height of 100,
    // the strip starts at 900 for the top, 450 for the centre and 0 for the bottom.
    if (position == 3) y = safe.y + (safe.height - height) * 0.5f;
    else if (position >= 4) y = safe.y;
    const int column = position == 3 ? 1 : position % 3 == 0 ? 0 : position % 3 == 1 ? 1 : 2;
    // Pixels become fractions of the screen: y 900 and height 100 on a screen 1000 high give the
    // anchors 0.9 and 1.0.
    strip->SetAnchors({0, y / pixels.y}, {1, (y + height) / pixels.y});
    strip->SetSizeDelta({0, 0});
    // A narrow safe area wins over the standard width: at scale 3 the banner wants 960 pixels, but
    // gets 900 if that is all there is.
    const float width = std::min(kBannerWidth * scale, safe.width);
    const float x = column == 0 ? safe.x : column == 1 ? safe.x + (safe.width - width) * 0.5f : safe.x + safe.width - width;
    // These anchors are relative to the strip, which spans the full screen width, so dividing by
    // the screen's width is right here too.
    ad->SetAnchors({x / pixels.x, 0}, {(x + width) / pixels.x, 1});
    ad->SetSizeDelta({0, 0});
    ad->SetAnchoredPosition({0, 0});
}

void TestAdView::OnLateFrame() {
    if (g_instance != this) return;
    // The clock moves before Sync, so the frame shows the state after this step. The check above
    // keeps a duplicate view from advancing the same network twice.
    if (TestAdNetwork* network = TestAdNetwork::Current()) network->Pump(GetEngine().GetTime().DeltaTime());
    Sync();
}

void TestAdView::Sync() {
    const TestAdNetwork* network = TestAdNetwork::Current();
    // Stands in when there is no network, so the code below can read a screen without further
    // checks.
    const TestAdScreen none;
    const TestAdScreen& screen = network ? network->Screen() : none;

    if (engine::Object* banner = _banner.Get()) {
        // Laid out before it is activated, so the banner never appears at its old place, and again
        // each frame while shown, so it follows a changed position or safe area.
        if (screen.bannerShown) LayOutBanner(PointScale(GetEngine()));
        if (banner->ActiveSelf() != screen.bannerShown) banner->SetActive(screen.bannerShown);
    }
    engine::Object* creative = _creative.Get();
    if (!creative) return;
    const bool shown = screen.creative != TestCreative::None;
    if (creative->ActiveSelf() != shown) creative->SetActive(shown);
    if (!shown) {
        // Forgetting the kind makes the next showing run the setup below again, even for the same
        // kind of creative.
        _shownCreative = -1;
        return;
    }
    const bool rewarded = screen.creative == TestCreative::RewardedVideo;
    if (_shownCreative != static_cast<int>(screen.creative)) {
        _shownCreative = static_cast<int>(screen.creative);
        if (engine::RectTransform* content = _content.Get()) {
            const engine::ScreenInfo& info = engine::ScreenInfo::Of(GetEngine());
            const engine::UiRect safe = info.SafeArea();
            const engine::Vec2 pixels = info.PixelSize();
            content->SetAnchors({safe.x / pixels.x, safe.y / pixels.y},
                                {(safe.x + safe.width) / pixels.x, (safe.y + safe.height) / pixels.y});
        }
        // Real keys are zero or more, so -1 matches none of them and forces the countdown text to
        // be written for the new creative.
        _shownCount = -1;
        if (engine::Text* title = _title.Get()) title->SetText(rewarded ? "Test rewarded video" : "Test interstitial");
        if (engine::Object* progress = _progress.Get()) progress->SetActive(rewarded);
    }
    if (engine::Object* close = _close.Get(); close && close->ActiveSelf() != screen.closeShown)
        close->SetActive(screen.closeShown);
    if (engine::Image* fill = _progressFill.Get(); fill && rewarded)
        fill->SetFillAmount(screen.lengthSeconds > 0 ? screen.creativeSeconds / screen.lengthSeconds : 1);

    // The countdown: to the close button, or to the reward.
    const float until = rewarded ? screen.lengthSeconds : screen.closeAfterSeconds;
    // Rounded up, so the figure reaches 0 only when the time is really over: 5 seconds with 3.2
    // elapsed leaves 1.8 and shows 2. Time past the end is held at 0.
    const int count = screen.rewardGranted ? 0 : static_cast<int>(std::ceil(std::max(0.0f, until - screen.creativeSeconds)));
    // The offset separates a finished count from a granted reward. Both have count 0, but the keys
    // 0 and 100000 differ, so the text still changes to the reward message.
    const int key = count + (screen.rewardGranted ? 100000 : 0);
    // The text is formatted and set only when the figure changes, not on every frame.
    if (key == _shownCount) return;
    _shownCount = key;
    std::string_view text;
    if (rewarded && screen.rewardGranted) {
        text = "Reward granted";
    } else if (count == 0) {
        text = "";
    } else {
        const auto written = rewarded ? fmt::format_to_n(_textBuffer.data(), _textBuffer.size(), "Reward in {} s", count)
                                      : fmt::format_to_n(_textBuffer.data(), _textBuffer.size(), "Close in {}", count);
        // format_to_n adds no terminator and reports the length the full text would have had, so
        // the view takes its length from there, capped at the buffer.
        text = std::string_view(_textBuffer.data(), std::min(written.size, _textBuffer.size()));
    }
    if (engine::Text* countdown = _countdown.Get()) countdown->SetText(text);
}

}  // namespace platform
