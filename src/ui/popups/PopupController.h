#pragma once
// Shows popups one at a time from a queue, behind a veil. Survives scene loads.
// Until popup templates exist it can only hold the veil colour: queued popups are
// reported once in the log and not shown.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Vantorel {

class Popup;

class PopupController final : public engine::Component {
public:
    static PopupController& GetInstance();

    void SetVeilColor(engine::Color color) { _veilColor = color; }
    engine::Color VeilColor() const { return _veilColor; }
    Popup* GetCurrentPopup() const { return nullptr; }
    void Enqueue(Popup& popup, bool pushToFront);

private:
    engine::Color _veilColor{0, 0, 0, 0.75f};
    bool _reportedUnavailable = false;
};

}  // namespace Vantorel
