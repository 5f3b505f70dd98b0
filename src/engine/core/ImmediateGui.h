#pragma once
// The immediate-mode overlay pass (developer panel, console). The windowed build draws it
// with Dear ImGui; headless runs and tests use a scripted implementation.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Answers the keys of a one-line text field that edit the whole line.
class LineEditor {
public:
    virtual ~LineEditor() = default;
    // The line one step back (direction -1) or forward (+1) in the history.
    virtual std::string HistoryStep(int direction) = 0;
    // The line with its last word completed as far as it can be.
    virtual std::string Complete(std::string_view line) = 0;
};

// Supplies the lines of a scrolling text region by index, so nothing is copied.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual std::size_t LineCount() const = 0;
    virtual std::string_view LineAt(std::size_t index) const = 0;
};

class ImmediateGui {
public:
    virtual ~ImmediateGui() = default;
    virtual void BeginWindow(std::string_view title) = 0;
    virtual void EndWindow() = 0;
    // True on the pass in which the button was pressed.
    virtual bool Button(std::string_view label) = 0;
    virtual void Text(std::string_view text) = 0;
    // A region of `heightInLines` lines showing `lines`, kept scrolled to the newest.
    virtual void ScrollingLines(const LineSource& lines, float heightInLines) {
        for (std::size_t i = 0; i < lines.LineCount(); ++i) Text(lines.LineAt(i));
        (void)heightInLines;
    }
    // A one-line text field holding the keyboard while shown; true when Enter submits
    // `text`. Implementations without a keyboard never submit.
    virtual bool InputLine(std::string_view id, std::string& text, LineEditor& editor) {
        (void)id, (void)text, (void)editor;
        return false;
    }
};

}  // namespace engine
