#include "app/lib/ComponentCatalog.h"

#include "audio/haptics/ButtonClickAudioHandler.h"
#include "audio/haptics/ButtonHapticFeedback.h"
#include "audio/haptics/HapticOnAnimationEvent.h"
#include "audio/haptics/HapticOnCollision.h"
#include "consent/flow/GdprManager.h"
#include "data/abtest/ABTestConfig.h"
#include "data/abtest/ABTestObject.h"
#include "engagement/rate/RateGameHelper.h"
#include "engine/physics/PhysicsComponents.h"
#include "foundation/bootstrap/InitSceneController.h"
#include "gameplay/collaborators/CollaboratorStandIns.h"
#include "gameplay/debug/DebugFlowTestScript.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/level/LevelComponents.h"
#include "platform/crash/CrashReporter.h"
#include "ui/screens/ScreenRoot.h"

namespace app {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    engine::RegisterPhysicsComponents(registry);
    InitSceneController::Register(registry);
    platform::CrashReporter::Register(registry);
    Vantorel::ABTestConfig::Register(registry);
    Vantorel::ABTestObject::Register(registry);
    GameManager::Register(registry);
    GdprManager::Register(registry);
    RateGameHelper::Register(registry);
    DebugFlowTestScript::Register(registry);
    registry.Register<ScreenRoot>("ScreenRoot");
    ButtonHapticFeedback::Register(registry);
    ButtonClickAudioHandler::Register(registry);
    HapticOnCollision::Register(registry);
    HapticOnAnimationEvent::Register(registry);
    RegisterLevelComponents(registry);
    // Until the car, the paint and the camera arrive in full.
    RegisterCollaboratorStandIns(registry);
}

}  // namespace app
