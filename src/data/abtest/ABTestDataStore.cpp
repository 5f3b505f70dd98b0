/*
 * Keeps the player's experiment groups as a list of test and group pairs, saved as one flat JSON
 * object with the test ids as keys. Lookups go through FindMapping, a linear search.
 * SetGroupForTest can only add a pair, while SetTestGroup may also overwrite one, and both save
 * through the owner after a change. The static methods first fetch the current player's record and
 * stop when there is none.
 */
#include "data/abtest/ABTestDataStore.h"

#include "data/Player.h"
#include "data/RecordJson.h"

#include <fmt/format.h>

namespace Vantorel {

std::vector<std::string> ABTestDataStore::GetTestNames() const {
    std::vector<std::string> names;
    names.reserve(_testMapping.size());
    for (const ABTestMapping& mapping : _testMapping) names.push_back(mapping.testID);
    return names;
}

std::vector<std::string> ABTestDataStore::GetConcatenatedTestDescriptions() const {
    std::vector<std::string> descriptions;
    descriptions.reserve(_testMapping.size());
    for (const ABTestMapping& mapping : _testMapping)
        descriptions.push_back(fmt::format("{0}_{1}", mapping.testID, mapping.groupID));
    return descriptions;
}

bool ABTestDataStore::HasGroupForTest(std::string_view testID) const { return FindMapping(testID) != nullptr; }

std::string ABTestDataStore::GetGroupForTest(std::string_view testID) const {
    const ABTestMapping* mapping = FindMapping(testID);
    // An empty result can also be a stored empty group; HasGroupForTest tells the two apart.
    return mapping ? mapping->groupID : std::string();
}

void ABTestDataStore::SetGroupForTest(std::string_view testID, std::string_view groupID) {
    if (HasGroupForTest(testID)) {
        engine::LogError("failed to set group {0} for test {1} as user already has a group assigned for this test.",
                         groupID, testID);
        return;
    }
    // Adding at the end keeps the order of assignment, which SaveTo writes out.
    _testMapping.emplace_back(std::string(testID), std::string(groupID));
    SaveOwner();
}

void ABTestDataStore::LogTestGroup() {
    const ABTestDataStore* record = CurrentRecord();
    if (!record) return;
    for (const ABTestMapping& mapping : record->_testMapping)
        engine::LogInfo("Test:{0} Group:{1}", mapping.testID, mapping.groupID);
}

void ABTestDataStore::SetTestGroup(std::string_view testID, std::string_view group) {
    engine::LogInfo("Forcing player to group: {0} for test: {1}", group, testID);
    ABTestDataStore* record = CurrentRecord();
    if (!record) return;
    if (ABTestMapping* mapping = record->FindMapping(testID)) {
        // Changing the pair in place keeps its position in the list.
        mapping->groupID = std::string(group);
        record->SaveOwner();
        return;
    }
    // No pair exists at this point, so SetGroupForTest will not refuse; it adds the pair and
    // saves.
    record->SetGroupForTest(testID, group);
}

void ABTestDataStore::SaveTo(std::string& out) const {
    // The writer is shared by the whole thread, so no other record may be written between Begin
    // and EndObject. Pairs t1/a and t2/b come out as {"t1":"a","t2":"b"}.
    RecordJson::TextWriter& writer = RecordJson::Writer();
    writer.Begin(out);
    writer.BeginObject();
    for (const ABTestMapping& mapping : _testMapping) {
        writer.Key(mapping.testID);
        writer.String(mapping.groupID);
    }
    writer.EndObject();
}

void ABTestDataStore::Reset() {
    _testMapping.clear();
    SaveOwner();
}

LoadResult ABTestDataStore::Load(const std::string& data) {
    if (data.empty()) return LoadResult::Valid();
    RecordJson::Repairs repairs;
    std::string error;
    // ordered_json keeps the members in text order, where nlohmann::json would sort them by key
    // and lose the order of assignment.
    const auto json = RecordJson::ReadObject<nlohmann::ordered_json>(data, repairs, error);
    if (!json) return LoadResult::Invalid(error);

    std::vector<ABTestMapping> loaded;
    loaded.reserve(json->size());
    for (const auto& [testID, group] : json->items()) {
        if (!group.is_string()) {
            repairs.Add(fmt::format("the group of test \"{}\" is {}, not a text; not loaded", testID,
                                    RecordJson::Excerpt(group)));
            // A skipped test counts as unassigned, so SetGroupForTest can give it a group again.
            continue;
        }
        loaded.emplace_back(testID, group.get<std::string>());
    }
    // Replaces the whole list, dropping pairs held before the load. An empty or unusable text has
    // returned earlier and left them as they were.
    _testMapping = std::move(loaded);
    return repairs.Result();
}

// The pointer leads into the vector, so it must not be kept across an added pair, a Reset or a
// Load.
ABTestMapping* ABTestDataStore::FindMapping(std::string_view testID) {
    for (ABTestMapping& mapping : _testMapping)
        if (mapping.testID == testID) return &mapping;
    return nullptr;
}

const ABTestMapping* ABTestDataStore::FindMapping(std::string_view testID) const {
    for (const ABTestMapping& mapping : _testMapping)
        if (mapping.testID == testID) return &mapping;
    return nullptr;
}

void ABTestDataStore::SaveOwner() const {
    if (Player* owner = GetOwner()) owner->Save();
}

ABTestDataStore* ABTestDataStore::CurrentRecord() {
    Player* player = Player::CurrentPlayer();
    ABTestDataStore* record = player ? player->Get<ABTestDataStore>() : nullptr;
    // The warning is given here once for both callers, which only have to test for null.
    if (!record) engine::LogWarning("[ABTestDataStore | CurrentRecord] No current player holds A/B test groups");
    return record;
}

}  // namespace Vantorel
