/*
 * Switches a screen's input through its canvas group; without a group nothing changes.
 */
#include "ui/screenstack/ScreenBase.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"

namespace Vantorel {

void ScreenBase::SetEnabled(bool enabled) {
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->SetInteractable(enabled);
}

}  // namespace Vantorel
