/*
 * Holds one current popup and a queue of waiting ones. Enqueue and Stack change the queue, and
 * PumpQueue takes the first usable popup from its front, shows it and lays the veil behind it.
 * OnFixedStep watches the current popup's run state to decide when the next may come, and moves
 * the veil's fade along. Popups are held by handle, so a destroyed one reads as null and is passed
 * over.
 */
#include "ui/popups/PopupController.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/popups/Popup.h"
#include "ui/popups/SiblingOrder.h"

#include <algorithm>

namespace Vantorel {
namespace {

// Weak: the controller belongs to the engine, and a new engine (a test) gets a new one.
engine::Handle<PopupController> g_instance;

}  // namespace

// Creating the controller needs a current engine, as the pointer is used unchecked. Later calls
// return the same controller for as long as it exists.
PopupController& PopupController::GetInstance() {
    if (PopupController* existing = g_instance.Get()) return *existing;
    engine::Engine& engine = *engine::Engine::Current();
    engine::Object& object = engine.CreateObject("PopupController");
    engine.DontDestroyOnLoad(object);
    PopupController& controller = object.AddComponent<PopupController>();
    g_instance = &controller;
    controller.CreateVeil();
    return controller;
}

// Asking does not create a controller; without one the answer is false. The dynamic type must
// match exactly, so a waiting QuitPopup does not count as a Popup.
bool PopupController::HasQueuedType(const std::type_info& type) {
    const PopupController* controller = g_instance.Get();
    if (!controller) return false;
    return std::any_of(controller->_queuedPopups.begin(), controller->_queuedPopups.end(),
                       [&](const engine::Handle<Popup>& entry) {
                           const Popup* popup = entry.Get();
                           return popup && typeid(*popup) == type;
                       });
}

Popup* PopupController::GetCurrentPopup() const { return _currentPopup.Get(); }

void PopupController::Enqueue(Popup& popup, bool pushToFront) {
    if (pushToFront)
        _queuedPopups.emplace_front(&popup);
    else
        _queuedPopups.emplace_back(&popup);
    if (Popup* current = _currentPopup.Get()) {
        // The new popup may overlap only one that is already leaving, and only if it agrees to.
        if (current->GetState() != Popup::RunState::Disappearing || !popup.CanPresentWhilePreviousDismissing(current))
            return;  // the fixed-step hand-over shows it later
        // Freeing the current slot lets PumpQueue go on at once. It shows the front of the queue,
        // which may be a popup that was waiting before this one.
        _outgoingPopup = current;
        _currentPopup.Reset();
    }
    PumpQueue();
}

// With A current and B waiting, stacking C gives the queue C, A, B and dismisses A; C appears, and
// A returns after it. With clearStack the queue is just C.
void PopupController::Stack(Popup& popup, bool clearStack) {
    Popup* const current = _currentPopup.Get();
    if (current) _queuedPopups.emplace_front(current);  // it comes back after the new one
    // Clearing after the current popup was put back drops that one too, so it does not return.
    if (clearStack) _queuedPopups.clear();
    _queuedPopups.emplace_front(&popup);
    if (!current)
        PumpQueue();
    else
        current->Dismiss();
}

bool PopupController::ClaimBackKey(std::uint64_t frame) {
    // The flag is needed because the stored frame starts at 0: without it, a first claim in frame
    // 0 would be refused.
    if (_backKeyClaimed && _backKeyFrame == frame) return false;
    _backKeyClaimed = true;
    _backKeyFrame = frame;
    return true;
}

void PopupController::PumpQueue() {
    while (!_queuedPopups.empty()) {
        _currentPopup.Reset();
        while (!_queuedPopups.empty() && !_queuedPopups.front()) _queuedPopups.pop_front();  // destroyed meanwhile
        if (_queuedPopups.empty()) return;
        Popup& next = *_queuedPopups.front();
        _queuedPopups.pop_front();
        if (next.GetState() == Popup::RunState::InActive) {
            // Set before PlaceVeil, which takes the parent for the veil from the current popup.
            _currentPopup = &next;
            next.Show();
            if (next.ShouldUseVeil()) PlaceVeil();
            return;
        }
        // Already on screen: dropped, never shown twice.
    }
    _currentPopup.Reset();
}

// The veil starts transparent, inactive and without a parent; PlaceVeil attaches it to the layer
// of the popup it serves.
void PopupController::CreateVeil() {
    engine::Object& veil = GetEngine().CreateObject("Veil");
    veil.AddComponent<engine::RectTransform>();
    engine::Image& image = veil.AddComponent<engine::Image>();
    image.SetColor({_activeColor.r, _activeColor.g, _activeColor.b, 0});
    veil.SetActive(false);
    _veil = &veil;
    _veilImage = &image;
}

void PopupController::PlaceVeil() {
    // The veil lives under a popup's parent and can be destroyed along with it, so it is rebuilt
    // when its handle is empty.
    if (!_veil || !_veilImage) CreateVeil();
    Popup* const current = _currentPopup.Get();
    if (!current) return;
    _veilVisible = true;
    engine::Object& veil = *_veil;
    engine::Object* const parent = current->GetObject().Parent();
    veil.SetParent(parent, false);
    veil.GetTransform().SetLocalPosition({0, 0, 0});
    MoveToFirstChild(veil);
    veil.SetActive(true);
    if (auto* rect = veil.GetComponent<engine::RectTransform>()) {
        // Opposite corner anchors and no extra size stretch the veil over its whole parent.
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetAnchoredPosition({0, 0});
        rect->SetSizeDelta({0, 0});
    }
}

void PopupController::ColourVeil() {
    if (engine::Image* image = _veilImage.Get())
        image->SetColor(engine::Lerp(_inactiveColor, _activeColor, _currentVeilAppearTime));
}

// With steps of 0.02 s the blend climbs for about 25 steps to 0.5, where the default colour has an
// alpha of about 0.165. Fading out runs back to 0 at the same rate.
void PopupController::FadeVeil(float dt) {
    engine::Object* const veil = _veil.Get();
    if (!veil) return;
    if (_veilVisible) {
        if (_currentVeilAppearTime < _veilAppearTime) {
            // The blend is the accumulated time itself: with 0.5 s the veil stops halfway.
            _currentVeilAppearTime = std::clamp(_currentVeilAppearTime + dt, 0.0f, 1.0f);
            ColourVeil();
        }
    } else if (_currentVeilAppearTime > 0) {
        _currentVeilAppearTime = std::clamp(_currentVeilAppearTime - dt, 0.0f, 1.0f);
        ColourVeil();
    } else if (veil->ActiveSelf()) {
        // Switched off one step after the blend has reached 0, when nothing of the tint is left.
        veil->SetActive(false);
    }
}

void PopupController::OnFixedStep() {
    FadeVeil(GetEngine().GetTime().FixedDeltaTime());

    Popup* const current = _currentPopup.Get();
    if (current && current->GetState() == Popup::RunState::Disappearing) {
        Popup* const next = _queuedPopups.empty() ? nullptr : _queuedPopups.front().Get();
        if (next && !current->ShouldAnimateIfFollowedBy(next)) {
            // The current popup is Disappearing, so its new style plays at once; the next one
            // keeps its style for its coming Show.
            current->SetDisappearAnimationStyle(Popup::PopupDisappearAnims::InstantDisappear);
            next->SetAppearAnimationStyle(Popup::PopupAppearAnims::InstantAppear);
        }
        if (!next || !next->CanPresentWhilePreviousDismissing(current)) {
            // The fade-out starts while the popup is still leaving. If a veiled popup follows
            // before it ends, PlaceVeil reverses it from the blend reached so far.
            _veilVisible = false;
            return;
        }
        _outgoingPopup = current;
        _currentPopup.Reset();
        PumpQueue();
    } else if (current && current->GetState() == Popup::RunState::InActive) {
        // The usual hand-over: the dismissal has finished, so the next popup may appear.
        _currentPopup.Reset();
        PumpQueue();
    } else if (!current && !_queuedPopups.empty()) {
        // The current popup was destroyed before its dismissal was seen: go on with the queue.
        PumpQueue();
    } else if (Popup* outgoing = _outgoingPopup.Get(); outgoing && outgoing->GetState() == Popup::RunState::InActive) {
        _outgoingPopup.Reset();
    }
}

}  // namespace Vantorel
