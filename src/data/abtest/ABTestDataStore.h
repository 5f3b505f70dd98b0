#pragma once
// The player's A/B test assignments, in the order they were made. An assignment is never
// redrawn; only SetTestGroup (the debug console) changes a stored group.
#include "data/Datastore.h"
#include "data/abtest/ABTestMapping.h"

#include <string_view>
#include <vector>

namespace Vantorel {

class ABTestDataStore final : public Datastore {
public:
    std::vector<std::string> GetTestNames() const;
    // "<test>_<group>" per assignment.
    std::vector<std::string> GetConcatenatedTestDescriptions() const;
    bool HasGroupForTest(std::string_view testID) const;
    // The empty text when the player has no group for the test.
    std::string GetGroupForTest(std::string_view testID) const;
    // Refused (with an error line) when the test has a group already; otherwise saves the owner.
    void SetGroupForTest(std::string_view testID, std::string_view groupID);

    // Debug console "log_test_group": logs the current player's groups.
    static void LogTestGroup();
    // Debug console "set_test_group": forces the current player into `group`.
    static void SetTestGroup(std::string_view testID, std::string_view group);

    std::string_view GetId() const override { return "__ABTestDataStore__"; }
    void SaveTo(std::string& out) const override;
    // Forgets every assignment and saves the owner.
    void Reset() override;
    LoadResult Load(const std::string& data) override;

private:
    ABTestMapping* FindMapping(std::string_view testID);
    const ABTestMapping* FindMapping(std::string_view testID) const;
    void SaveOwner() const;
    static ABTestDataStore* CurrentRecord();

    std::vector<ABTestMapping> _testMapping;
};

}  // namespace Vantorel
