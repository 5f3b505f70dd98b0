/*
 * Destroys its scene object on the first tick unless the A/B test service places the current
 * player in the group set on the component.
 */
#include "data/abtest/ABTestObject.h"

#include "data/abtest/ABTestService.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "foundation/services/ServiceManager.h"

namespace Vantorel {

void ABTestObject::Register(engine::ComponentRegistry& registry) {
    registry.Register<ABTestObject>("ABTestObject")
        .Field("TestID", &ABTestObject::TestID)
        .Field("TESTGROUP", &ABTestObject::TESTGROUP);
}

void ABTestObject::OnFirstTick() {
    const ServiceManager* registry = ServiceManager::Instance();
    const ABTestService* service = registry ? registry->GetService<ABTestService>() : nullptr;
    // A missing service counts as being outside the group, and is tested first so the call is
    // never made on null.
    if (service == nullptr || !service->IsGroupForTest(TESTGROUP, TestID)) GetEngine().Destroy(GetObject());
}

}  // namespace Vantorel
