#pragma once
// The immediate-mode overlay pass (developer panel, console). The windowed build draws it
// with Dear ImGui; headless runs and tests use a scripted implementation.
#include <string_view>

namespace engine {

class ImmediateGui {
public:
    virtual ~ImmediateGui() = default;
    virtual void BeginWindow(std::string_view title) = 0;
    virtual void EndWindow() = 0;
    // True on the pass in which the button was pressed.
    virtual bool Button(std::string_view label) = 0;
    virtual void Text(std::string_view text) = 0;
};

}  // namespace engine
