/*
 * Fills a component registry with the engine's and the game's component types, in one flat list of
 * calls. It keeps no state of its own: whatever is registered ends up in the registry passed in.
 * Some types register themselves through a static Register, whole areas go through one group
 * function, and a single type is registered here by name.
 */
#include "app/lib/ComponentCatalog.h"

#include "ads/AdComponents.h"
#include "audio/haptics/ButtonClickAudioHandler.h"
#include "audio/haptics/ButtonHapticFeedback.h"
#include "audio/haptics/HapticOnAnimationEvent.h"
#include "audio/haptics/HapticOnCollision.h"
#include "consent/ConsentComponents.h"
#include "data/abtest/ABTestConfig.h"
#include "data/abtest/ABTestObject.h"
#include "device/DeviceComponents.h"
#include "engagement/notifications/NotificationConfig.h"
#include "engagement/rate/RateComponents.h"
#include "engine/anim/Animator.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "bootstrap/InitSceneController.h"
#include "gameplay/level/LevelCollaborators.h"
#include "gameplay/debug/DebugFlowTestScript.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/level/LevelComponents.h"
#include "platform/crash/CrashReporter.h"
#include "ui/canvas/CanvasComponents.h"
#include "ui/popups/PopupComponents.h"
#include "ui/settings/SettingsComponents.h"
#include "engine/console/DebugConsole.h"
#include "ui/gestures/GestureComponents.h"
#include "ui/screenstack/ScreenRoot.h"
#include "screens/GameScreenComponents.h"
#include "ui/widgets/ButtonPressedState.h"
#include "ui/widgets/CountIntUp.h"
#include "ui/widgets/CountUpNumber.h"
#include "ui/widgets/WidgetComponents.h"

namespace app {

// A new component type needs a call here or inside one of the group functions called here, and for
// a direct call its header among the includes above. The engine's own groups come first, then the
// game's.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    engine::RegisterPhysicsComponents(registry);
    engine::RegisterRenderComponents(registry);
    engine::RegisterUiComponents(registry);
    // Animator has a call of its own, apart from the three engine groups above.
    engine::Animator::Register(registry);
    InitSceneController::Register(registry);
    platform::CrashReporter::Register(registry);
    Vantorel::ABTestConfig::Register(registry);
    Vantorel::ABTestObject::Register(registry);
    GameManager::Register(registry);
    RegisterAdComponents(registry);
    RegisterConsentComponents(registry);
    RegisterRateComponents(registry);
    NotificationConfig::Register(registry);
    DebugFlowTestScript::Register(registry);
    // Registered directly with its name spelled out, where the neighbours leave the naming to
    // their own functions. The string is the key for this type, so renaming the class leaves it as
    // it is, while changing the string also means changing the data that uses it.
    registry.Register<ScreenRoot>("ScreenRoot");
    RegisterGameScreenComponents(registry);
    CountIntUp::Register(registry);
    CountUpNumber::Register(registry);
    ButtonPressedState::Register(registry);
    Vantorel::RegisterPopupComponents(registry);
    Vantorel::RegisterSettingsComponents(registry);
    Vantorel::RegisterCanvasComponents(registry);
    Vantorel::RegisterGestureComponents(registry);
    engine::DebugConsole::Register(registry);
    RegisterWidgetComponents(registry);
    RegisterDeviceComponents(registry);
    ButtonHapticFeedback::Register(registry);
    ButtonClickAudioHandler::Register(registry);
    HapticOnCollision::Register(registry);
    HapticOnAnimationEvent::Register(registry);
    // Level types come in two groups, the components and their collaborators; both calls are
    // needed for the full set.
    RegisterLevelComponents(registry);
    RegisterLevelCollaborators(registry);
}

}  // namespace app
