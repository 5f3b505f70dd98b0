#pragma once
// Base of every full-screen UI screen on the ScreenManager's stack.
#include "engine/core/Component.h"

#include <cstdint>
#include <string>

namespace Vantorel {

class ScreenBase : public engine::Component {
public:
    enum class State : std::int32_t { ePresenting = 0, ePresented = 1, eDismissing = 2, eDismissed = 3 };

    virtual std::string ScreenId() const { return {}; }
    // Whether the screen takes input (the canvas group's "interactable" flag).
    virtual void SetEnabled(bool enabled) { _interactable = enabled; }
    virtual void OnAddedToStage() { _state = State::ePresenting; }
    virtual void OnRemovedFromStage() { _state = State::eDismissed; }

    bool BlocksVisibility() const { return _blocksVisibility; }
    void SetBlocksVisibility(bool blocks) { _blocksVisibility = blocks; }
    State GetState() const { return _state; }
    bool Interactable() const { return _interactable; }

    // Configuration: screens below this one are hidden while it is on the stack.
    bool _blocksVisibility = true;

protected:
    State _state = State::ePresenting;

private:
    bool _interactable = true;
};

}  // namespace Vantorel
