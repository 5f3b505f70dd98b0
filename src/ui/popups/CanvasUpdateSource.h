#pragma once
// What the consent popups listen to for safe-area changes: the canvas helper that keeps a
// rectangle fitted to the device's safe area implements it and raises OnCanvasUpdated
// whenever it refits. Optional: a popup without one fits itself when enabled only.
#include "foundation/observer/Callback.h"

namespace Vantorel {

class CanvasUpdateSource {
public:
    virtual ~CanvasUpdateSource() = default;
    virtual Patterns::Observer::Callback<>& OnCanvasUpdated() = 0;
};

}  // namespace Vantorel
