#pragma once
// The immediate-mode pass without a window: presses are queued by label and each is taken
// by the next Button() call with that label; keys for a text field are queued the same way
// and each is taken by the next InputLine() call. Headless runs and tests drive the
// developer panels and the console through it.
#include "engine/core/ImmediateGui.h"

#include <algorithm>
#include <string>
#include <vector>

namespace engine {

class ScriptedImmediateGui final : public ImmediateGui {
public:
    enum class FieldKey { Enter, Tab, Up, Down };
    struct FieldInput {
        FieldKey key;
        std::string text;  // what the field holds when the key is pressed (Enter and Tab)
    };

    void Press(std::string label) { _pending.push_back(std::move(label)); }
    void Type(FieldKey key, std::string text = {}) { _fieldInputs.push_back({key, std::move(text)}); }
    // What the field held after the last InputLine() call.
    const std::string& FieldText() const { return _fieldText; }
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

    bool InputLine(std::string_view, std::string& text, LineEditor& editor) override {
        if (_fieldInputs.empty()) {
            _fieldText = text;
            return false;
        }
        const FieldInput input = std::move(_fieldInputs.front());
        _fieldInputs.erase(_fieldInputs.begin());
        bool submitted = false;
        switch (input.key) {
            case FieldKey::Enter: text = input.text; submitted = true; break;
            case FieldKey::Tab: text = editor.Complete(input.text); break;
            case FieldKey::Up: text = editor.HistoryStep(-1); break;
            case FieldKey::Down: text = editor.HistoryStep(1); break;
        }
        _fieldText = text;
        return submitted;
    }

private:
    std::vector<FieldInput> _fieldInputs;
    std::string _fieldText;
    std::vector<std::string> _pending;
    std::vector<std::string> _buttonsSeen;
};

}  // namespace engine
