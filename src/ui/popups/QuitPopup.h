#pragma once
// A popup whose button quits the application. Nothing queues it; its binding is scene content.
#include "ui/popups/Popup.h"

namespace Vantorel {

class QuitPopup final : public Popup {
public:
    using QuitHandler = void (*)();

    static void Register(engine::ComponentRegistry& registry);
    // How the application is asked to quit; by default SIGTERM, which the app's loop turns
    // into a clean stop. Returns the previous handler (tests replace it).
    static QuitHandler SetQuitHandler(QuitHandler handler);

    void OnQuit();
};

}  // namespace Vantorel
