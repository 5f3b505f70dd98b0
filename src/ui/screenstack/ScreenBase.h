#pragma once
// Base of every full-screen UI screen on the ScreenManager's stack. Its object carries a
// canvas group, whose "interactable" flag the stack sets: only the top screen takes input.
#include "engine/core/Component.h"
#include "engine/core/Templates.h"

#include <cstdint>
#include <string>

namespace Vantorel {

class ScreenBase : public engine::Component {
public:
    enum class State : std::int32_t { ePresenting = 0, ePresented = 1, eDismissing = 2, eDismissed = 3 };

    virtual std::string ScreenId() const { return {}; }
    virtual void SetEnabled(bool enabled);
    virtual void OnAddedToStage() { _state = State::ePresenting; }
    virtual void OnRemovedFromStage() { _state = State::eDismissed; }

    bool BlocksVisibility() const { return _blocksVisibility; }
    void SetBlocksVisibility(bool blocks) { _blocksVisibility = blocks; }
    State GetState() const { return _state; }

    // Configuration: screens below this one are hidden while it is on the stack.
    bool _blocksVisibility = true;

protected:
    // Registers the base's fields on a derived screen's entry.
    template <class T>
    static engine::ComponentRegistry::Registration<T>& AddScreenFields(engine::ComponentRegistry::Registration<T>& r) {
        return r.Field("_blocksVisibility", &ScreenBase::_blocksVisibility);
    }

    State _state = State::ePresenting;
};

}  // namespace Vantorel
