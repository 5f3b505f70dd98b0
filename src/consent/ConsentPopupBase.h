#pragma once
// What the three consent popups share: their Popup on the same object, the safe-area pair
// they fit, and (info and settings popups) the canvas helper whose updates refit them.
#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "foundation/observer/Callback.h"
#include "ui/popups/Popup.h"

#include <functional>

class ConsentPopupBase : public engine::Component {
public:
    using Action = std::function<void()>;
    using CallbackData = Vantorel::Patterns::Observer::CallbackData;

    Vantorel::Popup* GetPopup() const { return _popup.Get(); }
    void FitSafeArea();
    // The canvas helper's OnCanvasUpdated handler.
    void OnCanvasUpdated(CallbackData*) { FitSafeArea(); }

    engine::Handle<engine::RectTransform> _generalSafeArea;
    engine::Handle<engine::RectTransform> _popupSafeArea;
    // The canvas helper (a Vantorel::CanvasUpdateSource); optional.
    engine::Handle<engine::Component> _generalSafeAreaResizer;

protected:
    template <class T>
    static engine::ComponentRegistry::Registration<T>& AddSafeAreaFields(engine::ComponentRegistry::Registration<T>& r) {
        return r.Field("_generalSafeArea", &ConsentPopupBase::_generalSafeArea)
            .Field("_popupSafeArea", &ConsentPopupBase::_popupSafeArea);
    }
    template <class T>
    static engine::ComponentRegistry::Registration<T>& AddResizerField(engine::ComponentRegistry::Registration<T>& r) {
        return r.Field("_generalSafeAreaResizer", &ConsentPopupBase::_generalSafeAreaResizer);
    }

    // Fetches the Popup beside it; logs once when there is none.
    void FetchPopup();
    void ListenToCanvasHelper();
    void StopListeningToCanvasHelper();
    bool IsDisappearing() const;
    // Sets the popup's disappear style and dismisses it.
    void DismissWith(Vantorel::PopupDisappearAnims style);
    // Calls self.*Method on every click of `button` (if any) while `self` exists.
    template <auto Method, class T>
    static void Listen(engine::Button* button, T& self) {
        if (!button) return;
        button->OnClick().AddListener([popup = engine::Handle<T>(&self)] {
            if (T* p = popup.Get()) (p->*Method)();
        });
    }

    void OnEnable() override { FitSafeArea(); }

    engine::Handle<Vantorel::Popup> _popup;

private:
    engine::Subscription _canvasUpdated;
};
