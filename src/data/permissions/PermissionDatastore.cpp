/*
 * Keeps the player's consent answers and weighs each against the current terms. The constructor
 * fills the list of known permissions, which decides what the queries and SetConsent act on; the
 * decisions sit in a second list that Load replaces and SaveTo writes. A decision counts only for
 * the version stored with it, so new terms make it stale without deleting it.
 */
#include "data/permissions/PermissionDatastore.h"

#include "data/permissions/LocalClock.h"
#include "data/RecordJson.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace Vantorel {

PermissionDatastore::PermissionDatastore() {
    // Changing a version here makes every stored decision for another version read as Unset in
    // GetConsent.
    for (std::string_view id :
         {kTermsOfService, kTargetedAds, kTargetedAnalytics, kTargetedSales, kTargetedPushNotifications})
        _currentConsentInfos.emplace_back(std::string(id), "1.0");
}

const ConsentInformation* PermissionDatastore::GetConsentInformation(std::string_view id) const {
    for (const ConsentInformation& info : _currentConsentInfos)
        if (info.Id() == id) return &info;
    return nullptr;
}

// The pointer goes into the decision list, so SetConsent or Load can invalidate it.
const ConsentDecision* PermissionDatastore::FindDecision(std::string_view id) const {
    for (const StoredDecision& stored : _consentDecisions)
        if (stored.id == id) return &stored.decision;
    return nullptr;
}

bool PermissionDatastore::ShouldAskForConsent(std::string_view id) const {
    const ConsentInformation* info = GetConsentInformation(id);
    if (!info) return kNeedToAskDefaultValue;
    const ConsentDecision* decision = FindDecision(id);
    if (!decision || decision->Decision() == ePermissionConsent::Unset) return true;
    // An answer for these exact terms settles it, whether given or denied.
    if (decision->Version() == info->Version()) return false;
    // Changed terms: a permission once given must be confirmed again; one denied is not asked again.
    return decision->Decision() == ePermissionConsent::Given;
}

// Stricter than ShouldAskForConsent: a denial of older terms reads as Unset here, though it is not
// asked about again. An unknown permission counts as Given.
ePermissionConsent PermissionDatastore::GetConsent(std::string_view id) const {
    const ConsentInformation* info = GetConsentInformation(id);
    if (!info) return ePermissionConsent::Given;
    const ConsentDecision* decision = FindDecision(id);
    if (!decision || decision->Version() != info->Version()) return ePermissionConsent::Unset;
    return decision->Decision();
}

void PermissionDatastore::SetConsent(std::string_view id, ePermissionConsent consent) {
    const ConsentInformation* info = GetConsentInformation(id);
    if (!info) return;
    // Stamped with the current version, which is what makes GetConsent return this answer from now
    // on.
    ConsentDecision decision(info->Id(), consent, info->Version(), TimeOfDecisionNow());
    const auto stored = std::find_if(_consentDecisions.begin(), _consentDecisions.end(),
                                     [&](const StoredDecision& entry) { return entry.id == id; });
    if (stored != _consentDecisions.end())
        stored->decision = std::move(decision);
    else
        _consentDecisions.push_back({info->Id(), std::move(decision)});

    // The store is already updated when listeners run. The argument lives only for this call, so
    // they must copy what they want to keep.
    PermissionData data(info->Id(), consent);
    _permissionUpdated.Call(&data);
}

std::int32_t PermissionDatastore::TimeOfDecisionNow() const {
    const auto now = _clock ? _clock() : std::chrono::system_clock::now();
    // The stored field is 32 bits; past its range the time stops at the limit.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(LocalSecondsSinceEpoch(now),
                                                              std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

void PermissionDatastore::SaveTo(std::string& out) const {
    RecordJson::TextWriter& writer = RecordJson::Writer();
    writer.Begin(out);
    writer.BeginObject();
    for (const StoredDecision& stored : _consentDecisions) {
        writer.Key(stored.id);
        // AppendTo only adds to the text, so without this each decision would also carry the ones
        // before it.
        _decisionText.clear();
        stored.decision.AppendTo(_decisionText);
        writer.String(_decisionText);
    }
    writer.EndObject();
}

LoadResult PermissionDatastore::Load(const std::string& data) {
    // An empty record is valid and leaves the decisions as they are.
    if (data.empty()) return LoadResult::Valid();
    RecordJson::Repairs repairs;
    std::string error;
    const auto json = RecordJson::ReadObject<nlohmann::ordered_json>(data, repairs, error);
    if (!json) return LoadResult::Invalid(error);

    // Filled aside and moved in at the end, so a load replaces the old decisions instead of
    // merging with them. Ids that are not known permissions are kept and saved again.
    std::vector<StoredDecision> loaded;
    loaded.reserve(json->size());
    for (const auto& [id, value] : json->items()) {
        // Like a damaged decision string: the permission counts as undecided and is asked again.
        if (!value.is_string()) {
            repairs.Add(
                fmt::format("the decision for \"{}\" is {}, not a text; undecided", id, RecordJson::Excerpt(value)));
            loaded.push_back({id, ConsentDecision()});
            continue;
        }
        // A text that does not parse gives an undecided entry, so a known permission is asked
        // again.
        loaded.push_back({id, ConsentDecision::Parse(value.get_ref<const std::string&>())});
    }
    _consentDecisions = std::move(loaded);
    return repairs.Result();
}

}  // namespace Vantorel
