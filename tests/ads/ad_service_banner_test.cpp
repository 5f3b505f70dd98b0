// Banners: showing, hiding, stopping and suppressing, and the heights the canvas layout hears.
#include "ad_service_fixture.h"

#include <ostream>

namespace {

// Builds a banner state for a fake adapter, then checks the service over such fakes by three
// records: the calls the fakes received, the heights the listeners heard and the height the
// service answers when asked. A test hands over its adapters in priority order, acts on the
// service and reads the records, clearing heights between steps where the setup's own reports must
// not count. The reported and the queried height come by different routes: a show reports the
// showing adapter's height, while the query takes the tallest among adapters offering banners and
// is zero with no banner up.
FakeAdState Banner(bool loaded, std::int32_t height = 50, bool supported = true) {
    FakeAdState state;
    state.hasBanner = loaded;
    state.bannerHeight = height;
    state.supportsBanner = supported;
    return state;
}

using Heights = std::vector<std::int32_t>;

TEST_F(AdServiceFixture, ShowingABannerReportsItsHeightOnce) {
    auto fakes = Use({{"none", Banner(false)}, {"loaded", Banner(true, 50)}});
    service.TryShowBannerAd("");
    // The second request finds the banner already up, so it reaches no adapter and reports no
    // height.
    service.TryShowBannerAd("");
    EXPECT_EQ(fakes[1]->CallCount("TryShowBannerAd"), 1u);
    EXPECT_TRUE(fakes[0]->calls.empty());
    // Braces make a list holding the one value 50; parentheses would make fifty zeros.
    EXPECT_EQ(heights, Heights{50});
    EXPECT_EQ(service.GetBannerHeight(), 50);
    EXPECT_TRUE(tracker.reports.empty());
}

TEST_F(AdServiceFixture, NoLoadedBannerMeansNoShowAndNoHeight) {
    FakeAdProvider& fake = UseOne(Banner(false));
    service.TryShowBannerAd("");
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_TRUE(heights.empty());
    EXPECT_EQ(service.GetBannerHeight(), 0);
}

TEST_F(AdServiceFixture, HeightIsZeroAfterHidingThoughTheAdapterStillReportsOne) {
    auto fakes = Use({{"a", Banner(true, 50)}, {"b", Banner(false, 50)}, {"off", Banner(false, 50, false)}});
    service.TryShowBannerAd("");
    heights.clear();
    service.HideBannerAd();
    EXPECT_EQ(service.GetBannerHeight(), 0);
    // One report and one hide per adapter that offers banners.
    EXPECT_EQ(heights, (Heights{0, 0}));
    EXPECT_EQ(fakes[0]->CallCount("HideBannerAd"), 1u);
    EXPECT_EQ(fakes[1]->CallCount("HideBannerAd"), 1u);
    EXPECT_EQ(fakes[2]->CallCount("HideBannerAd"), 0u);

    // Hidden, it may be shown again.
    service.TryShowBannerAd("");
    EXPECT_EQ(fakes[0]->CallCount("TryShowBannerAd"), 2u);
}

TEST_F(AdServiceFixture, HidingWithNoBannerShownReportsNothing) {
    FakeAdProvider& fake = UseOne(Banner(true));
    // A loaded banner is not a shown one, so the hide stops in the service and the adapter hears
    // nothing.
    service.HideBannerAd();
    EXPECT_TRUE(heights.empty());
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(AdServiceFixture, StoppingReportsZeroOnceEvenWithNoBannerShown) {
    for (const bool shown : {false, true}) {
        heights.clear();
        // The second round replaces the adapters, so the call counts start from zero, while the
        // fixture adds its listeners just once and a report stays one entry.
        auto fakes = Use({{"a", Banner(true)}, {"b", Banner(true)}, {"off", Banner(false, 50, false)}});
        if (shown) service.TryShowBannerAd("");
        heights.clear();
        service.StopBannerAd();
        // One zero for two adapters offering banners, where hiding reports once per adapter.
        EXPECT_EQ(heights, Heights{0}) << shown;
        EXPECT_EQ(fakes[0]->CallCount("StopShowingBannerAd"), 1u);
        EXPECT_EQ(fakes[1]->CallCount("StopShowingBannerAd"), 1u);
        EXPECT_EQ(fakes[2]->CallCount("StopShowingBannerAd"), 0u);
        EXPECT_EQ(service.GetBannerHeight(), 0);
    }
}

TEST_F(AdServiceFixture, HeightIsTheTallestAmongAdaptersOfferingBanners) {
    // The 90 counts although that adapter has nothing loaded; the 200 would win if an adapter
    // without banner support were counted.
    Use({{"short", Banner(true, 50)}, {"tall", Banner(false, 90)}, {"off", Banner(false, 200, false)}});
    service.TryShowBannerAd("");
    EXPECT_EQ(heights, Heights{50});  // the report is the showing adapter's
    EXPECT_EQ(service.GetBannerHeight(), 90);
}

struct BannerPreloadCase {
    const char* name;
    std::vector<FakeAdState> adapters;
    int askedIndex;  // -1: none asked
    friend void PrintTo(const BannerPreloadCase& c, std::ostream* os) { *os << c.name; }
};

class BannerPreload : public AdServiceFixture, public ::testing::WithParamInterface<BannerPreloadCase> {};

TEST_P(BannerPreload, AsksOnlyTheFirstInitialisedAdapterOfferingBanners) {
    std::vector<std::pair<std::string, FakeAdState>> adapters;
    // The size is read before the append, so the names run p0, p1.
    for (const auto& state : GetParam().adapters) adapters.emplace_back("p" + std::to_string(adapters.size()), state);
    auto fakes = Use(adapters);
    service.PreloadBannerAd();
    // The index is signed to compare with askedIndex; at -1 no adapter matches and each must have
    // zero calls.
    for (int i = 0; i < static_cast<int>(fakes.size()); ++i)
        EXPECT_EQ(fakes[i]->CallCount("PreloadBannerAd"), i == GetParam().askedIndex ? 1u : 0u) << i;
    EXPECT_TRUE(tracker.reports.empty());
}

FakeAdState Starting() {
    FakeAdState state = Banner(false);
    state.initComplete = false;
    return state;
}

// In the last row the first adapter's loaded banner ends the search, so the second is not asked
// although it has none.
INSTANTIATE_TEST_SUITE_P(
    AdService, BannerPreload,
    ::testing::Values(BannerPreloadCase{"FirstOfTwo", {Banner(false), Banner(false)}, 0},
                      BannerPreloadCase{"SkipsOneStillStarting", {Starting(), Banner(false)}, 1},
                      BannerPreloadCase{"SkipsOneWithoutBanners", {Banner(false, 50, false), Banner(false)}, 1},
                      BannerPreloadCase{"NoneWhenTheFirstHasOneLoaded", {Banner(true), Banner(false)}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdServiceFixture, SuppressingTellsEveryAdapterAndReportsZeroOnlyWhenSuppressing) {
    // Hiding and stopping pass this adapter by, but suppression must reach it too.
    FakeAdState noBanners = Banner(false, 50, false);
    auto fakes = Use({{"a", Banner(true)}, {"off", noBanners}});
    service.TryShowBannerAd("");
    heights.clear();

    service.SuppressBanners(true);
    EXPECT_EQ(heights, Heights{0});
    EXPECT_EQ(service.GetBannerHeight(), 0);
    EXPECT_EQ(fakes[1]->CallCount("SuppressBanners:1"), 1u);

    heights.clear();
    service.SuppressBanners(false);
    // Lifting the suppression does not bring the banner back by itself; that takes a new show
    // request.
    EXPECT_TRUE(heights.empty());
    EXPECT_EQ(fakes[0]->CallCount("SuppressBanners:0"), 1u);
    EXPECT_EQ(fakes[1]->CallCount("SuppressBanners:0"), 1u);

    // Once the adapter has a banner again, it can be brought back.
    service.TryShowBannerAd("");
    // One show before the suppression and one after it: the service no longer took the banner for
    // shown.
    EXPECT_EQ(fakes[0]->CallCount("TryShowBannerAd"), 2u);
    EXPECT_EQ(heights, Heights{50});
}

}  // namespace
