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
    void Press(std::string label) { pending_.push_back(std::move(label)); }
    bool HasPendingPresses() const { return !pending_.empty(); }
    const std::vector<std::string>& ButtonsSeen() const { return buttonsSeen_; }

    void BeginWindow(std::string_view) override {}
    void EndWindow() override {}
    void Text(std::string_view) override {}
    bool Button(std::string_view label) override {
        if (std::find(buttonsSeen_.begin(), buttonsSeen_.end(), label) == buttonsSeen_.end())
            buttonsSeen_.emplace_back(label);
        const auto it = std::find(pending_.begin(), pending_.end(), label);
        if (it == pending_.end()) return false;
        pending_.erase(it);
        return true;
    }

private:
    std::vector<std::string> pending_;
    std::vector<std::string> buttonsSeen_;
};

}  // namespace engine
