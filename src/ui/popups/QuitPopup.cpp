/*
 * Quits through a replaceable function pointer that all quit popups share and that raises SIGTERM
 * unless another handler is set.
 */
#include "ui/popups/QuitPopup.h"

#include "engine/core/Log.h"

#include <csignal>
#include <utility>

namespace Vantorel {
namespace {

void RaiseTerminate() { std::raise(SIGTERM); }

QuitPopup::QuitHandler g_quit = &RaiseTerminate;

}  // namespace

void QuitPopup::Register(engine::ComponentRegistry& registry) {
    auto registration = registry.Register<QuitPopup>("QuitPopup");
    AddPopupFields(registration).Method("OnQuit", &QuitPopup::OnQuit);
}

// A null handler restores the default, so OnQuit can call g_quit unchecked.
QuitPopup::QuitHandler QuitPopup::SetQuitHandler(QuitHandler handler) {
    return std::exchange(g_quit, handler ? handler : &RaiseTerminate);
}

void QuitPopup::OnQuit() {
    engine::LogInfo("[QuitPopup | OnQuit] Quitting the application");
    g_quit();
}

}  // namespace Vantorel
