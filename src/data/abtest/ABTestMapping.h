#pragma once
// The group a player was assigned for one test.
#include <string>
#include <utility>

namespace Vantorel {

struct ABTestMapping {
    ABTestMapping(std::string testId, std::string groupId) : testID(std::move(testId)), groupID(std::move(groupId)) {}

    std::string testID;
    std::string groupID;
};

}  // namespace Vantorel
