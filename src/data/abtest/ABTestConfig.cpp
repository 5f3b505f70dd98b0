/*
 * Copies the experiment set on a scene component into the static ABTestDefines, and keeps the
 * component's object tree across scene loads.
 */
#include "data/abtest/ABTestConfig.h"

#include "data/abtest/ABTestDefines.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"

namespace Vantorel {

void ABTestConfig::Register(engine::ComponentRegistry& registry) {
    registry.Register<ABTestConfig>("ABTestConfig")
        .Field("_testID", &ABTestConfig::_testID)
        .Field("_testGroups", &ABTestConfig::_testGroups);
}

void ABTestConfig::ApplyABTest() const {
    ABTestDefines::TestID = _testID;
    ABTestDefines::TESTGROUPS = _testGroups;
}

void ABTestConfig::OnFirstTick() {
    // Climbs to the topmost parent, so the call below gets the root and not a child.
    engine::Object* root = &GetObject();
    while (root->Parent() != nullptr) root = root->Parent();
    GetEngine().DontDestroyOnLoad(*root);
}

}  // namespace Vantorel
