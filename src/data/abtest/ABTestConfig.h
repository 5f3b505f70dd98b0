#pragma once
// The first scene's definition of this run's test; survives scene loads.
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {
class ComponentRegistry;
}

namespace Vantorel {

class ABTestConfig final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    // Publishes the test to ABTestDefines; the scene controller calls it before the base start-up.
    void ApplyABTest() const;

protected:
    void OnFirstTick() override;

private:
    std::string _testID;
    std::vector<std::string> _testGroups;
};

}  // namespace Vantorel
