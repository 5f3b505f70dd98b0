#pragma once
// A text a component keeps as its template gave it (a clip name, a font path): a view of the
// one copy its engine keeps of each distinct text (TemplateLibrary::Intern), so setting the
// field again, on a fresh component, allocates nothing. Valid while that engine lives.
#include <string_view>

namespace engine {

class InternedString {
public:
    InternedString() = default;
    std::string_view View() const { return _text; }
    operator std::string_view() const { return _text; }  // NOLINT: a view by design
    bool Empty() const { return _text.empty(); }
    friend bool operator==(const InternedString& a, std::string_view b) { return a._text == b; }

private:
    friend class TemplateLibrary;
    explicit InternedString(std::string_view interned) : _text(interned) {}
    std::string_view _text;
};

}  // namespace engine
