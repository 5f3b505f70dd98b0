/*
 * Passes the registry on to each popup type's own Register.
 */
#include "ui/popups/PopupComponents.h"

#include "ui/popups/Popup.h"
#include "ui/popups/QuitPopup.h"

namespace Vantorel {

void RegisterPopupComponents(engine::ComponentRegistry& registry) {
    Popup::Register(registry);
    QuitPopup::Register(registry);
}

}  // namespace Vantorel
