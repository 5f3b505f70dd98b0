#include "ui/popups/PopupController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "ui/popups/Popup.h"

namespace Vantorel {
namespace {
engine::Handle<PopupController> g_instance;
}

PopupController& PopupController::GetInstance() {
    if (!g_instance) {
        engine::Engine& engine = *engine::Engine::Current();
        engine::Object& object = engine.CreateObject("PopupController");
        engine.DontDestroyOnLoad(object);
        g_instance = &object.AddComponent<PopupController>();
    }
    return *g_instance;
}

void PopupController::Enqueue(Popup& popup, bool /*pushToFront*/) {
    if (!_reportedUnavailable) {
        engine::LogWarning("[PopupController | Enqueue] Popups cannot be shown in this build yet; '{}' is not shown",
                           popup.GetObject().Name());
        _reportedUnavailable = true;
    }
}

}  // namespace Vantorel
