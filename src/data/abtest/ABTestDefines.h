#pragma once
// The test this run defines, copied from the first scene's ABTestConfig.
#include <string>
#include <vector>

namespace Vantorel {

struct ABTestDefines {
    static inline std::string TestID;
    static inline std::vector<std::string> TESTGROUPS;
};

}  // namespace Vantorel
