#pragma once
// One experiment: its id and the ids of its groups.
#include <string>
#include <utility>
#include <vector>

namespace Vantorel {

class ABTest {
public:
    ABTest(std::string id, std::vector<std::string> groupIds) : _id(std::move(id)), _groupIds(std::move(groupIds)) {}

    const std::string& Id() const { return _id; }
    const std::vector<std::string>& GroupIds() const { return _groupIds; }

private:
    std::string _id;
    std::vector<std::string> _groupIds;
};

}  // namespace Vantorel
