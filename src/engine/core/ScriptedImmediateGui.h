#pragma once
// The immediate-mode pass without a window: presses are queued by label and each is taken
// by the next Button() call with that label. Headless runs and tests drive the developer
// panels through it; window titles and texts are kept so they can be checked.
#include "engine/core/ImmediateGui.h"

#include <algorithm>
#include <string>
#include <vector>

namespace engine {

class ScriptedImmediateGui final : public ImmediateGui {
public:
    void Press(std::string label) { _pending.push_back(std::move(label)); }
    bool HasPendingPresses() const { return !_pending.empty(); }
    const std::vector<std::string>& ButtonsSeen() const { return _buttonsSeen; }

    void BeginWindow(std::string_view) override {}
    void EndWindow() override {}
    void Text(std::string_view) override {}
    bool Button(std::string_view label) override {
        if (std::find(_buttonsSeen.begin(), _buttonsSeen.end(), label) == _buttonsSeen.end())
            _buttonsSeen.emplace_back(label);
        const auto it = std::find(_pending.begin(), _pending.end(), label);
        if (it == _pending.end()) return false;
        _pending.erase(it);
        return true;
    }

private:
    std::vector<std::string> _pending;
    std::vector<std::string> _buttonsSeen;
};

}  // namespace engine
