#pragma once
// Removes its scene object for players outside the group it names (or when no test runs).
#include "engine/core/Component.h"

#include <string>

namespace engine {
class ComponentRegistry;
}

namespace Vantorel {

class ABTestObject final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

protected:
    void OnFirstTick() override;

private:
    std::string TestID;
    std::string TESTGROUP;
};

}  // namespace Vantorel
