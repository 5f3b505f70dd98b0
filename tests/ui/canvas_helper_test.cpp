// CanvasHelper keeps its rectangle inside the safe area and clear of the banner, whose
// height the ad service reports in its own units and the helper scales by the density.
#include "engine/ui/ui_fixture.h"

#include "ads/service/AdProvider.h"
#include "ads/service/AdService.h"
#include "engine/core/Log.h"
#include "foundation/services/ServiceManager.h"
#include "ui/canvas/CanvasHelper.h"
#include "ui/canvas/DeviceDisplay.h"

#include <memory>
#include <ostream>
#include <vector>

namespace ui_test {
namespace {

using Vantorel::AdService;
using Vantorel::CanvasHelper;
using Delegate = Vantorel::Patterns::Observer::Callback<>::Delegate;

// Always offers a banner of one fixed height, given in the ad service's units and not in pixels.
class BannerProvider final : public Vantorel::AdProvider {
public:
    explicit BannerProvider(std::int32_t height) : _height(height) {}
    bool SupportsBannerAd() override { return true; }
    bool CanShowBannerAd() override { return true; }
    std::int32_t GetBannerHeight() override { return _height; }

private:
    std::int32_t _height;
};

// A 1000 x 2000 screen whose safe area leaves 60 pixels at the top and 40 at the bottom.
class CanvasHelperTest : public UiTest {
protected:
    // Anchors count from the bottom edge, so the insets should give 40 / 2000 = 0.02 and 1940 /
    // 2000 = 0.97. The area starts out covering the full 0 to 1, which makes the helper's change
    // visible.
    CanvasHelperTest() {
        screen.SetSafeAreaInsets(0, 0, 60, 40);
        area = &MakeRect("SafeArea", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    }

    // The moved pointer is empty afterwards, so the reference handed back comes from what
    // AddService returns.
    AdService& RegisterAdService(std::int32_t bannerHeight) {
        auto service = std::make_unique<AdService>();
        std::vector<std::unique_ptr<Vantorel::AdProvider>> providers;
        providers.push_back(std::make_unique<BannerProvider>(bannerHeight));
        service->SetProviders(std::move(providers));
        return *Vantorel::ServiceManager::GetInstance(true)->AddService(std::move(service));
    }

    CanvasHelper& MakeHelper(bool reactToBanner = true, bool bannerAtTop = false, bool withArea = true) {
        engine::Object& object = engine.CreateObject("CanvasHelper", canvasObject);
        // The object stays inactive until the fields and the listener are set, because activation
        // already raises an update: the helper must see its final settings and `updates` must
        // count that first one.
        object.SetActive(false);
        auto& helper = object.AddComponent<CanvasHelper>();
        helper.canvas = canvas;
        if (withArea) helper.safeAreaTransform = area;
        helper._reactToBanner = reactToBanner;
        helper._bannerPositionedAtTop = bannerAtTop;
        helper.OnCanvasUpdated().Add(Delegate([this](auto*) { ++updates; }));
        object.SetActive(true);
        return helper;
    }

    void ExpectAnchors(float minY, float maxY) const {
        EXPECT_NEAR(area->AnchorMin().x, 0, 1e-6f);
        EXPECT_NEAR(area->AnchorMin().y, minY, 1e-6f);
        EXPECT_NEAR(area->AnchorMax().x, 1, 1e-6f);
        EXPECT_NEAR(area->AnchorMax().y, maxY, 1e-6f);
    }

    engine::MemoryLogSink log;
    engine::RectTransform* area = nullptr;
    // Counts only for helpers built by MakeHelper, which attaches the listener.
    int updates = 0;
};

struct BannerCase {
    const char* name;
    float dpi;
    bool atTop;
    std::int32_t pixels;
    friend void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }
};

class BannerScalingTest : public CanvasHelperTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerScalingTest, KeepsTheRectangleClearOfTheScaledBanner) {
    screen.SetDpi(GetParam().dpi);
    AdService& ads = RegisterAdService(50);
    CanvasHelper& helper = MakeHelper(true, GetParam().atTop);
    Frames(1);
    // A registered service alone takes no space; the rectangle shrinks only once a banner is
    // shown.
    ExpectAnchors(40.0f / 2000, 1940.0f / 2000);

    // No frame runs between showing the banner and the checks, so the new height has to arrive
    // within this call.
    ads.TryShowBannerAd("test");
    EXPECT_EQ(helper.BannerHeight(), GetParam().pixels);
    const float banner = static_cast<float>(GetParam().pixels);
    // The banner is added to the inset on its side, not measured from the screen edge. With 120
    // pixels the top case ends at 1820 / 2000 = 0.91 and the bottom case starts at 160 / 2000 =
    // 0.08; the other edge stays put.
    if (GetParam().atTop) ExpectAnchors(40.0f / 2000, (1940 - banner) / 2000);
    else ExpectAnchors((40 + banner) / 2000, 1940.0f / 2000);
}

// The expected pixels fit a factor of dpi / 200 held between 1 and 5, with the product rounded up:
// 480 gives 2.4 and 120, 160 gives 0.8 raised to 1 and 50, 1200 gives 6 cut to 5 and 250, 333
// gives 1.665 and 83.25, so 84.
INSTANTIATE_TEST_SUITE_P(Densities, BannerScalingTest,
                         ::testing::Values(BannerCase{"Dpi480Bottom", 480, false, 120},
                                           BannerCase{"Dpi480Top", 480, true, 120},
                                           BannerCase{"Dpi160IsNeverBelowOne", 160, false, 50},
                                           BannerCase{"Dpi1200IsAtMostFive", 1200, false, 250},
                                           BannerCase{"Dpi333RoundsUp", 333, false, 84}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasHelperTest, LogsTheSafeAreaAndTheCorners) {
    screen.SetDpi(480);
    AdService& ads = RegisterAdService(50);
    MakeHelper();
    Frames(1);
    ads.TryShowBannerAd("test");
    // The logged area is the plain safe area, 2000 - 60 - 40 = 1900 high, even with a banner up.
    // The banner shows only in the corners, where the minimum is 40 + 120 = 160.
    EXPECT_TRUE(log.Contains("Safe Area: (x:0.00, y:40.00, width:1000.00, height:1900.00) Banner height: 120"));
    EXPECT_TRUE(log.Contains("min: 160 max 1940"));
}

TEST_F(CanvasHelperTest, SameScaledHeightTwiceUpdatesOnce) {
    screen.SetDpi(480);
    RegisterAdService(50);
    CanvasHelper& helper = MakeHelper();
    Frames(1);
    // Activation and the first frame have raised updates already, so the test counts from here.
    const int before = updates;
    IntCallbackData report(50);
    helper.OnBannerHeightUpdated(&report);
    helper.OnBannerHeightUpdated(&report);
    EXPECT_EQ(updates, before + 1);
    // A height of 0 differs from the last 120, so it does raise an update and gives the banner's
    // space back.
    IntCallbackData hidden(0);
    helper.OnBannerHeightUpdated(&hidden);
    EXPECT_EQ(updates, before + 2);
    ExpectAnchors(40.0f / 2000, 1940.0f / 2000);
}

TEST_F(CanvasHelperTest, NotReactingToTheBannerKeepsTheSafeArea) {
    screen.SetDpi(480);
    AdService& ads = RegisterAdService(50);
    MakeHelper(/*reactToBanner=*/false);
    Frames(1);
    EXPECT_EQ(ads.OnReportBannerHeight().Count(), 0) << "does not listen";
    ads.TryShowBannerAd("test");
    ExpectAnchors(40.0f / 2000, 1940.0f / 2000);
    // The banner shown just before would have made a third update.
    EXPECT_EQ(updates, 2) << "on creation and before the first tick";
}

TEST_F(CanvasHelperTest, MissingRectangleLogsAndRaisesNothing) {
    // The listener is attached as usual, so a count of 0 means the helper really raised nothing.
    MakeHelper(true, false, /*withArea=*/false);
    Frames(1);
    EXPECT_EQ(log.Count("No safe area set"), 1);
    EXPECT_EQ(updates, 0);
}

TEST_F(CanvasHelperTest, WaitsForALateAdServiceWhenAsked) {
    screen.SetDpi(480);
    engine::Object& object = engine.CreateObject("CanvasHelper", canvasObject);
    object.SetActive(false);
    auto& helper = object.AddComponent<CanvasHelper>();
    helper.safeAreaTransform = area;
    // The flag has to be set before activation, so the object is built by hand: MakeHelper returns
    // it already active.
    helper._waitForAdService = true;
    object.SetActive(true);
    Frames(3);
    AdService& ads = RegisterAdService(50);
    // The banner is shown before the helper has had a frame in which to find the service, so it
    // misses this report and must ask for the height when it attaches.
    ads.TryShowBannerAd("test");
    Frames(3);
    EXPECT_EQ(ads.OnReportBannerHeight().Count(), 1);
    EXPECT_EQ(helper.BannerHeight(), 120) << "the current height is taken on attaching";
    ExpectAnchors(160.0f / 2000, 1940.0f / 2000);

    engine.Destroy(object);
    // The listener count is read a frame later, so the test does not require it to drop inside
    // Destroy itself.
    Frames(1);
    EXPECT_EQ(ads.OnReportBannerHeight().Count(), 0) << "stops listening when destroyed";
}

TEST_F(CanvasHelperTest, WithoutWaitingALateAdServiceIsNotHeard) {
    CanvasHelper& helper = MakeHelper();
    Frames(1);
    AdService& ads = RegisterAdService(50);
    ads.TryShowBannerAd("test");
    // These frames give the helper the chance to attach, without which the zeros below would prove
    // nothing.
    Frames(3);
    EXPECT_EQ(helper.BannerHeight(), 0);
    EXPECT_EQ(ads.OnReportBannerHeight().Count(), 0);
}

TEST(DeviceDisplay, ScaleFactorIsOne) { EXPECT_EQ(Vantorel::DeviceDisplay::scaleFactor(), 1); }

}  // namespace
}  // namespace ui_test
