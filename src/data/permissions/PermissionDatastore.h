#pragma once
// The player's consent decisions: per known permission, the answer, the version of the
// terms it was given for and when. Decisions survive a reset of the player's data.
#include "data/permissions/ConsentDecision.h"
#include "data/permissions/ConsentInformation.h"
#include "data/permissions/PermissionConsent.h"
#include "data/permissions/PermissionData.h"
#include "data/Datastore.h"
#include "foundation/observer/Callback.h"

#include <chrono>
#include <string_view>
#include <vector>

namespace Vantorel {

class PermissionDatastore final : public Datastore {
public:
    using ePermissionConsent = Vantorel::ePermissionConsent;
    using ConsentInformation = Vantorel::ConsentInformation;
    using ConsentDecision = Vantorel::ConsentDecision;
    using PermissionData = Vantorel::PermissionData;
    // The wall clock read when a decision is made; replaceable for tests.
    using Clock = std::chrono::system_clock::time_point (*)();

    static constexpr std::string_view kTermsOfService = "terms-of-service";
    static constexpr std::string_view kTargetedAds = "targeted-ads";
    static constexpr std::string_view kTargetedAnalytics = "targeted-analytics";
    static constexpr std::string_view kTargetedSales = "targeted-sales";
    static constexpr std::string_view kTargetedPushNotifications = "push-notifications";
    // ShouldAskForConsent of a permission that is not known.
    static constexpr bool kNeedToAskDefaultValue = false;
    static constexpr std::string_view kDelimiter = ConsentDecision::kDelimiter;

    PermissionDatastore();

    const ConsentInformation* GetConsentInformation(std::string_view id) const;
    bool DoesPermissionExist(std::string_view id) const { return GetConsentInformation(id) != nullptr; }
    bool ShouldAskForConsent(std::string_view id) const;
    ePermissionConsent GetConsent(std::string_view id) const;
    // Records the decision for the current terms and tells the listeners (every call).
    // Does not save: the caller saves the player.
    void SetConsent(std::string_view id, ePermissionConsent consent);
    Patterns::Observer::Callback<PermissionData>& OnPermissionUpdated() { return _permissionUpdated; }

    // nullptr goes back to the system clock.
    void SetClock(Clock clock) { _clock = clock; }

    std::string_view GetId() const override { return "__PERMISSION_DS__"; }
    void SaveTo(std::string& out) const override;
    void Reset() override {}
    LoadResult Load(const std::string& data) override;

private:
    struct StoredDecision {
        std::string id;
        ConsentDecision decision;
    };
    const ConsentDecision* FindDecision(std::string_view id) const;
    std::int32_t TimeOfDecisionNow() const;

    std::vector<ConsentInformation> _currentConsentInfos;
    // In the order the ids were first added.
    std::vector<StoredDecision> _consentDecisions;
    Patterns::Observer::Callback<PermissionData> _permissionUpdated;
    Clock _clock = nullptr;
    mutable std::string _decisionText;  // each decision's text while it is saved, kept for the next save
};

}  // namespace Vantorel
