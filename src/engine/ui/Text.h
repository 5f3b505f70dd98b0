#pragma once
// A text label: UTF-8 text in a font at a size, aligned inside its rectangle. Lines break
// at '\n' only; text wider than the rectangle overflows it. With best fit the size is the
// largest in [minSize, maxSize] at which the text fits the rectangle.
//
// The font is loaded on first use (a relative path is under the asset root). Glyph quads
// are laid out again only when the text, size, rectangle, alignment or font changes.
#include "engine/core/Animatable.h"
#include "engine/core/SpareTexts.h"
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

    // Layout buffers are ready with the label, so its first draw (mid-level, for a label that
    // shows late) allocates nothing; they are those of a label that went when one did.
    Text();
    ~Text() override;

    const std::string& GetText() const { return _text; }
    void SetText(std::string_view text) {
        if (_text == text) return;
        // Room to spare: a counting label grows a digit at a time.
        SpareTexts<Text>::Room(_text, text.size());
        _text.assign(text);
    }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size > 0 ? size : 1; }
    Alignment GetAlignment() const { return _alignment; }
    void SetAlignment(Alignment alignment) { _alignment = alignment; }
    bool BestFit() const { return _bestFit; }
    void SetBestFit(bool on, float minSize, float maxSize);
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing) { _lineSpacing = spacing; }
    std::string_view FontPath() const { return _fontPath.empty() ? std::string_view(Font::kDefaultPath) : _fontPath; }
    void SetFontPath(std::string path);

    const Font& GetFont() const;
    // Resolves the font at `path` into `engine`'s cache now, so the first label to use it
    // (perhaps drawn mid-level) finds it without loading or allocating.
    static void WarmFont(Engine& engine, const std::string& path);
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
    struct Buffers {
        std::string builtText;
        std::vector<GlyphQuad> glyphs;
    };
    Extent Measure() const;
    void Layout(const UiRect& rect);

    std::string _text;
    std::string _fontPath;  // empty for Font::kDefaultPath, which needs no buffer
    float _fontSize = 36;
    Alignment _alignment = Alignment::UpperLeft;
    bool _bestFit = false;
    float _minSize = 10;
    float _maxSize = 300;
    float _lineSpacing = 1;

    struct LoadedFont {
        std::string path;  // as the text names it
        std::shared_ptr<const Font> font;
    };
    mutable std::shared_ptr<const LoadedFont> _font;
    // What _glyphs was laid out for.
    std::vector<GlyphQuad> _glyphs;
    std::string _builtText;
    const Font* _builtFont = nullptr;
    UiRect _builtRect{};
    float _builtSize = -1;
    float _builtSpacing = -1;
    Alignment _builtAlignment = Alignment::UpperLeft;
};

}  // namespace engine
