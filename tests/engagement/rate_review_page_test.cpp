// The review and store pages: the bridge gets the call by name, the desktop opens https only.
#include "rate_fixture.h"

#include "engagement/platform/PlatformService.h"

#include <cctype>
#include <string>

namespace {

using ReviewPageTest = RateFixture;

TEST_F(ReviewPageTest, BridgeReceivesTheStoreAndReviewCallsWithTheIdentifier) {
    Vantorel::PlatformService service;
    service.OpenStorePage("com.example.other");
    service.ShowRateMeDialogue("https://play.google.com/store/apps/details?id=com.example.this");
    const auto& calls = platform::RecordedBridgeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "openStorePage");
    EXPECT_EQ(calls[0].args, std::vector<platform::BridgeArg>{std::string("com.example.other")});
    EXPECT_EQ(calls[1].method, "openReviewPage");
    EXPECT_EQ(calls[1].args,
              std::vector<platform::BridgeArg>{std::string("https://play.google.com/store/apps/details?id=com.example.this")});
    // The store address is the configured prefix with the identifier appended, while the review
    // address is handed on unchanged.
    EXPECT_EQ(openedUrls, (std::vector<std::string>{util::BuildSetting("store.pageUrlPrefix") + "com.example.other",
                                                    "https://play.google.com/store/apps/details?id=com.example.this"}));
}

TEST_F(ReviewPageTest, StorePageOfSomethingThatIsNotAPackageNameIsNotOpened) {
    Vantorel::PlatformService service;
    // The & and / would alter the address if this were appended to the prefix, so the desktop
    // opens nothing; the bridge call is recorded regardless.
    service.OpenStorePage("x&id=../../evil");
    EXPECT_EQ(Calls("openStorePage"), 1u) << "the bridge still hears of it";
    EXPECT_TRUE(openedUrls.empty());
    EXPECT_EQ(env.log.Count("is not a package name"), 1);
}

class RefusedAddressTest : public RateFixture, public ::testing::WithParamInterface<const char*> {};

// Each address is tried twice, once through the service and once directly, which gives the two log
// lines expected at the end. The bridge call is recorded even though the desktop refuses.
TEST_P(RefusedAddressTest, AnythingButHttpsIsRefusedWithALogLine) {
    Vantorel::PlatformService service;
    service.ShowRateMeDialogue(GetParam());
    EXPECT_EQ(Calls("openReviewPage"), 1u);
    EXPECT_TRUE(openedUrls.empty()) << GetParam();
    EXPECT_FALSE(platform::OpenUrl(GetParam()));
    EXPECT_EQ(env.log.Count("Refused to open"), 2);
}

// Besides other schemes, the list covers https addresses with an empty host, with a space or a
// line break inside, and the empty string.
INSTANTIATE_TEST_SUITE_P(Addresses, RefusedAddressTest,
                         ::testing::Values("http://play.google.com/store/apps/details?id=x",
                                           "market://details?id=com.example",  // the store's scheme: Android only
                                           "javascript:alert(1)", "file:///etc/passwd", "https://", "https:///path",
                                           "https://exa mple.com", "https://example.com/\n--flag", "",
                                           "ftp://example.com"),
                         [](const auto& info) {
                             std::string name;  // the address, with '_' for what a test name cannot hold
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and requires them to be unique and non-empty. The cast
                             // matters because isalnum is undefined for a negative char.
                             for (const char* ch = info.param; *ch; ++ch)
                                 name += std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_';
                             return name.empty() ? std::string("Empty") : name;
                         });

// The scheme is matched without regard to case, but both slashes are required.
TEST(OpenUrlTest, HttpsAddressesAreOpenableWhateverTheSchemesCase) {
    EXPECT_TRUE(platform::IsOpenableUrl("https://tumbleroo.example/terms-of-service"));
    EXPECT_TRUE(platform::IsOpenableUrl("HTTPS://tumbleroo.example/"));
    EXPECT_FALSE(platform::IsOpenableUrl("https:/tumbleroo.example"));
}

TEST(OpenUrlTest, WithoutAnOpenerInstalledNothingIsStarted) {
    engine::MemoryLogSink log;
    // An empty opener replaces the current one, which is kept and put back below because the
    // setting is global. The address passes the https rule, so the refusal comes from the absent
    // opener alone.
    const platform::UrlOpener previous = platform::SetUrlOpener({});
    EXPECT_FALSE(platform::OpenUrl("https://tumbleroo.example/"));
    EXPECT_EQ(log.Count("Page opening is off"), 1);
    platform::SetUrlOpener(previous);
}

}  // namespace
