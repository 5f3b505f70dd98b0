/*
 * Gives the consent popups their shared plumbing: finding the Popup on the same object, refitting
 * the safe area when the canvas helper reports an update, and closing with a chosen animation. A
 * missing Popup or helper turns the step that needs it into a no-op.
 */
#include "consent/ConsentPopupBase.h"

#include "consent/SafeAreaFit.h"
#include "engine/core/Log.h"
#include "ui/popups/CanvasUpdateSource.h"

namespace {

// Null comes back both for a null component and for one that is not a CanvasUpdateSource.
Vantorel::CanvasUpdateSource* SourceOf(engine::Component* component) {
    return dynamic_cast<Vantorel::CanvasUpdateSource*>(component);
}

}  // namespace

void ConsentPopupBase::FitSafeArea() { consent::FitSafeArea(_generalSafeArea.Get(), _popupSafeArea.Get()); }

void ConsentPopupBase::FetchPopup() {
    _popup = GetComponent<Vantorel::Popup>();
    if (!_popup) engine::LogError("[ConsentPopup | Start] '{}' has no Popup beside it", GetObject().Name());
}

void ConsentPopupBase::ListenToCanvasHelper() {
    engine::Component* resizer = _generalSafeAreaResizer.Get();
    if (!resizer) return;
    Vantorel::CanvasUpdateSource* source = SourceOf(resizer);
    if (!source) {
        engine::LogWarning("[ConsentPopup | Create] '{}': its safe-area resizer does not report canvas updates",
                           GetObject().Name());
        return;
    }
    _canvasUpdated = source->OnCanvasUpdated().Subscribe<&ConsentPopupBase::OnCanvasUpdated>(this);
}

void ConsentPopupBase::StopListeningToCanvasHelper() { _canvasUpdated.Reset(); }

// A missing Popup counts as not disappearing, so a button guarded by this still records its
// decision, even though DismissWith then has nothing to close.
bool ConsentPopupBase::IsDisappearing() const {
    const Vantorel::Popup* popup = _popup.Get();
    return popup && popup->GetState() == Vantorel::Popup::RunState::Disappearing;
}

void ConsentPopupBase::DismissWith(Vantorel::PopupDisappearAnims style) {
    Vantorel::Popup* popup = _popup.Get();
    if (!popup) return;
    // Set before Dismiss, so that this dismissal already has the style.
    popup->SetDisappearAnimationStyle(style);
    popup->Dismiss();
}
