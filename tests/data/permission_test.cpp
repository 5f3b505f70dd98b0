// The consent decisions: questions over versions, damaged decision strings, the time stamp.
#include "PlayerFixture.h"
#include "data/permissions/LocalClock.h"
#include "data/permissions/PermissionDatastore.h"

#include <chrono>
#include <ostream>

namespace data_test {
namespace {

using Vantorel::ConsentDecision;
using Vantorel::ePermissionConsent;
using Vantorel::PermissionDatastore;
using std::chrono::seconds;
using std::chrono::system_clock;

// A fixed instant of 1600000000 seconds in UTC, so that the stamped decisions can be compared as
// exact text.
system_clock::time_point FixedNow() { return system_clock::time_point(seconds(1'600'000'000)); }

// A known permission starts undecided and is asked about. An unknown id is never asked about and
// counts as Given, so GetConsent alone cannot tell it from a real yes; DoesPermissionExist can.
TEST(PermissionStore, FreshInstall) {
    const PermissionDatastore permissions;
    EXPECT_TRUE(permissions.ShouldAskForConsent(PermissionDatastore::kTermsOfService));
    EXPECT_EQ(permissions.GetConsent(PermissionDatastore::kTargetedAds), ePermissionConsent::Unset);
    EXPECT_EQ(permissions.GetConsent("unknown"), ePermissionConsent::Given);
    EXPECT_FALSE(permissions.ShouldAskForConsent("unknown"));
    EXPECT_FALSE(permissions.DoesPermissionExist("unknown"));
    for (const char* id :
         {"terms-of-service", "targeted-ads", "targeted-analytics", "targeted-sales", "push-notifications"}) {
        const auto* info = permissions.GetConsentInformation(id);
        ASSERT_NE(info, nullptr) << id;
        // This is the current version that the stored decisions in the tables below are measured
        // against.
        EXPECT_EQ(info->Version(), "1.0");
        EXPECT_TRUE(info->ConsentSaveUrl().empty());
        EXPECT_TRUE(info->AgreementDocumentUrl().empty());
    }
}

// One stored decision with the two answers expected from it. They are separate columns because an
// old denial gives Unset and yet is not asked again.
struct StoredDecisionCase {
    const char* name;
    // Four fields joined by double bars: the id, the decision as 0 (Unset), 1 (Given) or 2
    // (Denied), the version of the terms, and the time in seconds.
    const char* decisionString;  // stored for "terms-of-service"
    bool shouldAsk;
    ePermissionConsent consent;
    friend void PrintTo(const StoredDecisionCase& c, std::ostream* os) { *os << c.name; }
};

class StoredDecision : public ::testing::TestWithParam<StoredDecisionCase> {};

// Runs for both tables. In the damaged one a single unusable field loses the whole decision:
// "1.5", "+1" and "3" are refused as decisions, and 2147483648 is one too many for a 32-bit time.
TEST_P(StoredDecision, AnswersBothQuestions) {
    PermissionDatastore permissions;
    // Doubled braces are literal ones for fmt, so the first row is stored as
    // {"terms-of-service":"terms-of-service||1||1.0||5"}.
    const std::string saved = fmt::format(R"({{"terms-of-service":"{}"}})", GetParam().decisionString);
    // The load stays valid even when the decision string is damaged; the damage shows only in the
    // answers below.
    ASSERT_TRUE(permissions.Load(saved).valid);
    EXPECT_EQ(permissions.ShouldAskForConsent(PermissionDatastore::kTermsOfService), GetParam().shouldAsk);
    EXPECT_EQ(permissions.GetConsent(PermissionDatastore::kTermsOfService), GetParam().consent);
}

// An answer counts only for the current version 1.0. Under 0.9 both a yes and a no read as Unset,
// but only the yes leads to a new question. Fields after the fourth are ignored, and a time may be
// negative.
INSTANTIATE_TEST_SUITE_P(
    Versions, StoredDecision,
    ::testing::Values(
        StoredDecisionCase{"GivenCurrent", "terms-of-service||1||1.0||5", false, ePermissionConsent::Given},
        StoredDecisionCase{"DeniedCurrent", "terms-of-service||2||1.0||5", false, ePermissionConsent::Denied},
        StoredDecisionCase{"UnsetCurrent", "terms-of-service||0||1.0||5", true, ePermissionConsent::Unset},
        StoredDecisionCase{"GivenOlderTerms", "terms-of-service||1||0.9||5", true, ePermissionConsent::Unset},
        StoredDecisionCase{"DeniedOlderTerms", "terms-of-service||2||0.9||5", false, ePermissionConsent::Unset},
        StoredDecisionCase{"ExtraFieldsIgnored", "terms-of-service||1||1.0||5||x||y", false, ePermissionConsent::Given},
        StoredDecisionCase{"NegativeTime", "terms-of-service||1||1.0||-5", false, ePermissionConsent::Given}),
    [](const auto& info) { return std::string(info.param.name); });

// Each of these loads as undecided: asked again, and Unset.
INSTANTIATE_TEST_SUITE_P(
    Damaged, StoredDecision,
    ::testing::Values(StoredDecisionCase{"TwoFields", "terms-of-service||1", true, ePermissionConsent::Unset},
                      StoredDecisionCase{"ThreeFields", "terms-of-service||1||1.0", true, ePermissionConsent::Unset},
                      StoredDecisionCase{"Empty", "", true, ePermissionConsent::Unset},
                      StoredDecisionCase{"SingleBars", "terms-of-service|1|1.0|5", true, ePermissionConsent::Unset},
                      StoredDecisionCase{"DecisionNotANumber", "terms-of-service||yes||1.0||5", true,
                                         ePermissionConsent::Unset},
                      StoredDecisionCase{"DecisionWithFraction", "terms-of-service||1.5||1.0||5", true,
                                         ePermissionConsent::Unset},
                      StoredDecisionCase{"DecisionPlusSign", "terms-of-service||+1||1.0||5", true,
                                         ePermissionConsent::Unset},
                      StoredDecisionCase{"DecisionOutOfRange", "terms-of-service||3||1.0||5", true,
                                         ePermissionConsent::Unset},
                      StoredDecisionCase{"DecisionNegative", "terms-of-service||-1||1.0||5", true,
                                         ePermissionConsent::Unset},
                      StoredDecisionCase{"DecisionEmpty", "terms-of-service||||1.0||5", true,
                                         ePermissionConsent::Unset},
                      StoredDecisionCase{"TimeNotANumber", "terms-of-service||1||1.0||noon", true,
                                         ePermissionConsent::Unset},
                      StoredDecisionCase{"TimeWithSpace", "terms-of-service||1||1.0|| 5", true,
                                         ePermissionConsent::Unset},
                      StoredDecisionCase{"TimeAboveInt32", "terms-of-service||1||1.0||2147483648", true,
                                         ePermissionConsent::Unset}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the last field is bad here, yet the good id, decision and version before it are dropped
// too. Written back, the empty id, 0, empty version and 0 join up as "||0||||0".
TEST(DecisionString, DamagedTextGivesTheEmptyDecision) {
    const ConsentDecision decision = ConsentDecision::Parse("terms-of-service||1||1.0||later");
    EXPECT_EQ(decision.Id(), "");
    EXPECT_EQ(decision.Decision(), ePermissionConsent::Unset);
    EXPECT_EQ(decision.Version(), "");
    EXPECT_EQ(decision.TimeOfDecision(), 0);
    EXPECT_EQ(decision.ToString(), "||0||||0");
}

// The text splits into "", "1", "" and "7". Merging neighbouring separators would leave too few
// fields and shift the time into the version's place. An empty id or version is accepted, unlike
// an empty decision.
TEST(DecisionString, EmptyPiecesAreKept) {
    const ConsentDecision decision = ConsentDecision::Parse("||1||||7");
    EXPECT_EQ(decision.Id(), "");
    EXPECT_EQ(decision.Decision(), ePermissionConsent::Given);
    EXPECT_EQ(decision.Version(), "");
    EXPECT_EQ(decision.TimeOfDecision(), 7);
}

TEST(PermissionStore, SetConsentStampsTheCurrentTermsAndLocalTime) {
    // POSIX zone strings count hours west of UTC as positive, so "XYZ-2" lies two hours ahead and
    // the stamp becomes 1600000000 + 7200 = 1600007200.
    const ScopedTimeZone twoHoursAhead("XYZ-2");
    PermissionDatastore permissions;
    // Set the clock before the consent, or the decision would carry the real time.
    permissions.SetClock(&FixedNow);
    permissions.SetConsent(PermissionDatastore::kTermsOfService, ePermissionConsent::Given);
    EXPECT_FALSE(permissions.ShouldAskForConsent(PermissionDatastore::kTermsOfService));
    // The id appears twice, as the JSON key and as the first field of the decision string.
    EXPECT_EQ(permissions.Save(), R"({"terms-of-service":"terms-of-service||1||1.0||1600007200"})");

    // A later answer replaces the earlier one in place.
    permissions.SetConsent(PermissionDatastore::kTargetedAds, ePermissionConsent::Given);
    permissions.SetConsent(PermissionDatastore::kTermsOfService, ePermissionConsent::Denied);
    // The terms were answered last but stay first in the text; only their decision digit changes,
    // from 1 to 2.
    EXPECT_EQ(permissions.Save(), R"({"terms-of-service":"terms-of-service||2||1.0||1600007200",)"
                                  R"("targeted-ads":"targeted-ads||1||1.0||1600007200"})");
}

// Copies the fields out during the callback, so the checks do not depend on how long the passed
// data lives.
struct PermissionListener {
    void OnPermissionUpdated(Vantorel::PermissionData* data) {
        ++calls;
        lastId = data->Id();
        lastConsent = data->Consent();
    }
    int calls = 0;
    std::string lastId;
    ePermissionConsent lastConsent = ePermissionConsent::Unset;
};

TEST(PermissionStore, EverySetConsentTellsTheListeners) {
    PermissionDatastore permissions;
    PermissionListener listener;
    using Delegate = Vantorel::Patterns::Observer::CallbackDelegate<Vantorel::PermissionData>;
    // The delegate is bound to the listener's address, so the listener has to outlive its
    // registration.
    permissions.OnPermissionUpdated().Add(Delegate::Bind<&PermissionListener::OnPermissionUpdated>(&listener));

    permissions.SetConsent(PermissionDatastore::kTargetedAnalytics, ePermissionConsent::Denied);
    // Repeating the same answer notifies again: listeners hear of each call for a known
    // permission, not only of changes.
    permissions.SetConsent(PermissionDatastore::kTargetedAnalytics, ePermissionConsent::Denied);
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(listener.lastId, "targeted-analytics");
    EXPECT_EQ(listener.lastConsent, ePermissionConsent::Denied);

    // An id the store does not know raises no event, so the count stays at two.
    permissions.SetConsent("unknown", ePermissionConsent::Given);
    EXPECT_EQ(listener.calls, 2);

    // Removal is given a newly built delegate, so delegates must compare equal by method and
    // object.
    permissions.OnPermissionUpdated().Remove(Delegate::Bind<&PermissionListener::OnPermissionUpdated>(&listener));
    permissions.SetConsent(PermissionDatastore::kTargetedAds, ePermissionConsent::Given);
    EXPECT_EQ(listener.calls, 2);
}

// A denial for an unknown id is dropped without a trace: nothing is saved, and the id still reads
// as Given.
TEST(PermissionStore, UnknownPermissionIsIgnored) {
    PermissionDatastore permissions;
    permissions.SetConsent("unknown", ePermissionConsent::Denied);
    EXPECT_EQ(permissions.Save(), "{}");
    EXPECT_EQ(permissions.GetConsent("unknown"), ePermissionConsent::Given);
}

// Comparing the saved text covers the version and the time stamp as well as the answer.
TEST(PermissionStore, ResetKeepsDecisions) {
    PermissionDatastore permissions;
    permissions.SetClock(&FixedNow);
    permissions.SetConsent(PermissionDatastore::kTargetedAds, ePermissionConsent::Denied);
    const std::string before = permissions.Save();
    permissions.Reset();
    EXPECT_EQ(permissions.Save(), before);
}

TEST(LocalClock, CountsLocalTimeOfDayAsUtcAndRounds) {
    // 1000.6 seconds, chosen so that rounding gives 1001 where cutting off the fraction would give
    // 1000.
    const auto at = system_clock::time_point(seconds(1'000)) + std::chrono::milliseconds(600);
    {
        // Each zone has its own block, so the two guards never overlap.
        const ScopedTimeZone utc("UTC0");
        EXPECT_EQ(Vantorel::LocalSecondsSinceEpoch(at), 1'001);
    }
    {
        const ScopedTimeZone behind("ABC5");  // five hours behind UTC
        // 1001 - 18000 is -16999. Local time may fall before the epoch, which fits with negative
        // times being accepted in stored decisions.
        EXPECT_EQ(Vantorel::LocalSecondsSinceEpoch(at), 1'001 - 5 * 3600);
    }
}

}  // namespace
}  // namespace data_test
