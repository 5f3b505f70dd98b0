#pragma once
// A text label: UTF-8 text in a font at a size, aligned inside its rectangle. Lines break
// at '\n' only; text wider than the rectangle overflows it. With best fit the size is the
// largest in [minSize, maxSize] at which the text fits the rectangle.
//
// The font is loaded on first use (a relative path is under the asset root). Glyph quads
// are laid out again only when the text, size, rectangle, alignment or font changes.
#include "engine/core/Animatable.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Text : public Graphic, public Animatable {
public:
    enum class Alignment : std::int32_t {
        UpperLeft = 0, UpperCenter, UpperRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight,
    };

    Text() : Graphic(false) {}

    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text) {
        if (text_ != text) text_.assign(text);
    }
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size > 0 ? size : 1; }
    Alignment GetAlignment() const { return alignment_; }
    void SetAlignment(Alignment alignment) { alignment_ = alignment; }
    bool BestFit() const { return bestFit_; }
    void SetBestFit(bool on, float minSize, float maxSize);
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }
    const std::string& FontPath() const { return fontPath_; }
    void SetFontPath(std::string path);

    const Font& GetFont() const;
    // Pixels (canvas units) of the widest line and of all lines, at the font size.
    float PreferredWidth() const;
    float PreferredHeight() const;
    // The size drawn in a rectangle of `size`: the font size, or the best fit.
    float ResolvedFontSize(Vec2 size) const;

    void Populate(UiDrawList& list, const UiNode& node) override;

    // "color.r/g/b/a", "fontSize"
    bool SetAnimatedChannel(std::string_view channel, float value) override;

    static void Register(ComponentRegistry& registry);

private:
    struct GlyphQuad {
        UiRect box;  // own space
        UiRect uv;
    };
    struct Extent {
        float widest = 0;  // em
        int lines = 1;
    };
    Extent Measure() const;
    void Layout(const UiRect& rect);

    std::string text_;
    std::string fontPath_ = Font::kDefaultPath;
    float fontSize_ = 36;
    Alignment alignment_ = Alignment::UpperLeft;
    bool bestFit_ = false;
    float minSize_ = 10;
    float maxSize_ = 300;
    float lineSpacing_ = 1;

    mutable std::shared_ptr<const Font> font_;
    mutable std::string loadedPath_;
    // What glyphs_ was laid out for.
    std::vector<GlyphQuad> glyphs_;
    std::string builtText_;
    const Font* builtFont_ = nullptr;
    UiRect builtRect_{};
    float builtSize_ = -1;
    float builtSpacing_ = -1;
    Alignment builtAlignment_ = Alignment::UpperLeft;
};

}  // namespace engine
