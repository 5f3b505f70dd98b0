#pragma once
// Shows popups one at a time: a double-ended queue of waiting popups (appended to for
// "queue", pushed to the front for "stack"), a hand-over decided at each fixed step, and
// a shared veil, a tinted full-size image placed right behind the current popup that fades
// in and out. One instance, created on first use; it survives scene loads.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <deque>
#include <typeinfo>

namespace engine {
class Image;
}

namespace Vantorel {

class Popup;

class PopupController final : public engine::Component {
public:
    static PopupController& GetInstance();
    static void QueuePopup(Popup& popup) { GetInstance().Enqueue(popup, false); }
    static void StackPopup(Popup& popup, bool clearStack) { GetInstance().Stack(popup, clearStack); }
    // Whether a waiting popup (the current one not included) is exactly of type T.
    template <class T>
    static bool HasQueuedType() {
        return HasQueuedType(typeid(T));
    }
    static bool HasQueuedType(const std::type_info& type);

    void SetVeilColor(engine::Color color) { _activeColor = color; }
    engine::Color VeilColor() const { return _activeColor; }

    void Enqueue(Popup& popup, bool pushToFront);
    void Stack(Popup& popup, bool clearStack);
    // Empties the queue; the current popup is left alone.
    void ClearPopups() { _queuedPopups.clear(); }
    Popup* GetCurrentPopup() const;

    // The veil, for the tests and the developer panel: nullptr until it has been built.
    engine::Object* Veil() const { return _veil.Get(); }
    float VeilBlend() const { return _currentVeilAppearTime; }
    bool VeilVisible() const { return _veilVisible; }
    std::size_t QueuedCount() const { return _queuedPopups.size(); }

    // True the first time it is asked in a frame: one back-key press acts on one popup.
    bool ClaimBackKey(std::uint64_t frame);

protected:
    void OnFixedStep() override;

private:
    void PumpQueue();
    void PlaceVeil();
    void CreateVeil();
    void FadeVeil(float dt);
    void ColourVeil();

    engine::Handle<Popup> _currentPopup;
    engine::Handle<Popup> _outgoingPopup;
    std::deque<engine::Handle<Popup>> _queuedPopups;
    engine::Handle<engine::Object> _veil;
    engine::Handle<engine::Image> _veilImage;
    engine::Color _inactiveColor{0, 0, 0, 0};
    engine::Color _activeColor{0, 0, 0, 0.33f};
    float _veilAppearTime = 0.5f;
    float _currentVeilAppearTime = 0;
    bool _veilVisible = false;
    std::uint64_t _backKeyFrame = 0;
    bool _backKeyClaimed = false;
};

}  // namespace Vantorel
