/*
 * Lays out a string as glyph quads and adds them to the draw list. Populate skips invisible text,
 * calls Layout when an input differs from what the cached quads were built from, then transforms
 * the quads to the screen. Layout works in the rectangle's own space, so moving, turning or
 * recolouring a label reuses them. Measure, at font size 1, serves the preferred sizes, best fit
 * and vertical placement.
 */
#include "engine/ui/Text.h"

#include "engine/core/SpareBuffers.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/ui/UiDrawList.h"

#include <algorithm>

namespace engine {

// Takes over buffers a destroyed label left behind. reserve only grows a buffer, so one with more
// room keeps it.
Text::Text() : Graphic(false) {
    Buffers spare = SpareBuffers<Buffers>::Take();
    _builtText = std::move(spare.builtText);
    _glyphs = std::move(spare.glyphs);
    _glyphs.reserve(32);
    _builtText.reserve(32);
}

Text::~Text() {
    // Emptied before being handed on, so the next label gets room but no old contents.
    _builtText.clear();
    _glyphs.clear();
    SpareBuffers<Buffers>::Keep({std::move(_builtText), std::move(_glyphs)});
    SpareTexts<Text>::Keep(_text);
}

// Keeps both limits at 1 or more and in order; (40, 10) makes both 10.
void Text::SetBestFit(bool on, float minSize, float maxSize) {
    _bestFit = on;
    _minSize = std::max(1.0f, std::min(minSize, maxSize));
    _maxSize = std::max(_minSize, maxSize);
}

void Text::SetFontPath(std::string path) { _fontPath = std::move(path); }

namespace {

template <class LoadedFont>
std::shared_ptr<const LoadedFont> ResolveFont(Engine& engine, std::string_view path) {
    // Resolved once per library and path, so a label first drawn mid-level (or a screen
    // made again) finds its font without allocating.
    return engine.Templates().template Derived<LoadedFont>(path, [&] {
        auto loaded = std::make_unique<LoadedFont>();
        loaded->path = path;
        // An empty path, or one that does not resolve, gives the fallback font; a leading slash
        // skips the resource lookup.
        if (path.empty()) {
            loaded->font = Font::Fallback();
        } else if (path.front() == '/') {
            loaded->font = Font::Load(loaded->path);
        } else if (const auto resolved = ResolveResourcePath(engine, path)) {
            loaded->font = Font::Load(resolved->string());
        } else {
            loaded->font = Font::Fallback();
        }
        return loaded;
    });
}

}  // namespace

const Font& Text::GetFont() const {
    // Comparing paths here means a changed font path needs no other signal: the next use resolves
    // it.
    if (!_font || _font->path != FontPath()) _font = ResolveFont<LoadedFont>(GetEngine(), FontPath());
    return *_font->font;
}

// The result can be dropped because the engine's template library keeps it for the first label
// that asks.
void Text::WarmFont(Engine& engine, const std::string& path) { ResolveFont<LoadedFont>(engine, path); }

// Sums advances at size 1. Lines break only at newlines, with no wrapping; the last line has none
// after it, so it is compared once more after the loop.
Text::Extent Text::Measure() const {
    const Font& font = GetFont();
    Extent extent;
    float line = 0;
    for (std::size_t i = 0; i < _text.size();) {
        const char32_t cp = NextCodepoint(_text, i);
        if (cp == U'\n') {
            extent.widest = std::max(extent.widest, line);
            line = 0;
            ++extent.lines;
            continue;
        }
        line += font.GetGlyph(cp).advance;
    }
    extent.widest = std::max(extent.widest, line);
    return extent;
}

float Text::PreferredWidth() const { return Measure().widest * _fontSize; }

// The first line takes ascent minus descent, each further one a spaced line step. With 0.8, -0.2,
// line height 1.2, spacing 1 and three lines at size 20 that is (1 + 2 * 1.2) * 20 = 68.
float Text::PreferredHeight() const {
    const Font& font = GetFont();
    const Extent extent = Measure();
    return (font.Ascent() - font.Descent() + static_cast<float>(extent.lines - 1) * font.LineHeight() * _lineSpacing) *
           _fontSize;
}

// Extents grow linearly with size, so one division per axis finds the fit: widest 5 and height 1
// in a 100x30 box give min(20, 30) = 20, limits permitting. The minimum wins even where the text
// then overflows.
float Text::ResolvedFontSize(Vec2 size) const {
    if (!_bestFit) return _fontSize;
    const Font& font = GetFont();
    const Extent extent = Measure();
    const float height = font.Ascent() - font.Descent() + static_cast<float>(extent.lines - 1) * font.LineHeight() * _lineSpacing;
    float fit = _maxSize;
    if (extent.widest > 0) fit = std::min(fit, size.x / extent.widest);
    if (height > 0) fit = std::min(fit, size.y / height);
    return std::max(_minSize, fit);
}

void Text::Layout(const UiRect& rect) {
    const Font& font = GetFont();
    const float size = ResolvedFontSize(rect.Size());
    // Room to spare, so a label that grows by a digit or a word lays out without allocating.
    if (_builtText.capacity() < _text.size()) _builtText.reserve(std::max<std::size_t>(2 * _text.size(), 32));
    // The byte count bounds the quads, since a character takes at least one byte.
    if (_glyphs.capacity() < _text.size()) _glyphs.reserve(std::max<std::size_t>(2 * _text.size(), 32));
    // Populate compares these copies, so a new input to the layout needs a copy here and a test
    // there.
    _builtText = _text;
    _builtFont = &font;
    _builtRect = rect;
    _builtSize = size;
    _builtSpacing = _lineSpacing;
    _builtAlignment = _alignment;
    _glyphs.clear();

    // Values run row by row: 5 gives column 2 and row 1, middle right.
    const int column = static_cast<int>(_alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(_alignment) / 3;     // upper, middle, lower
    const Extent extent = Measure();
    const float lineStep = font.LineHeight() * _lineSpacing * size;
    const float block = (font.Ascent() - font.Descent()) * size + static_cast<float>(extent.lines - 1) * lineStep;
    // With y up, a block 40 high centred in y -50 to 50 has its top at 20.
    const float top = row == 0 ? rect.YMax() : (row == 1 ? rect.Center().y + block * 0.5f : rect.y + block);
    float baseline = top - font.Ascent() * size;

    // The <= gives a trailing newline its empty last line; start then passes the size and the loop
    // ends.
    for (std::size_t start = 0; start <= _text.size();) {
        std::size_t end = _text.find('\n', start);
        if (end == std::string::npos) end = _text.size();
        const std::string_view line(_text.data() + start, end - start);
        const float width = font.MeasureWidth(line, size);
        float pen = column == 0 ? rect.x : (column == 1 ? rect.Center().x - width * 0.5f : rect.XMax() - width);
        for (std::size_t i = 0; i < line.size();) {
            const Font::Glyph& g = font.GetGlyph(NextCodepoint(line, i));
            // An invisible glyph adds no quad but still advances the pen.
            if (g.visible)
                _glyphs.push_back({{pen + g.box.x * size, baseline + g.box.y * size, g.box.width * size, g.box.height * size},
                                   g.uv});
            pen += g.advance * size;
        }
        baseline -= lineStep;
        start = end + 1;
    }
}

void Text::Populate(UiDrawList& list, const UiNode& node) {
    const Color color = DrawColor(node);
    if (color.a <= 0 || _text.empty()) return;
    const Font& font = GetFont();
    // The font size comes last, as best fit measures the whole text to get it; an earlier
    // difference spares that work. It also catches changed sizes and limits.
    if (_builtText != _text || _builtFont != &font || _builtRect != node.rect || _builtSpacing != _lineSpacing ||
        _builtAlignment != _alignment || _builtSize != ResolvedFontSize(node.rect.Size()))
        Layout(node.rect);
    const std::uint32_t texture = list.FontTexture(font);
    const Affine2 m = node.ToScreen();
    for (const GlyphQuad& g : _glyphs) {
        UiQuad q;
        const UiRect& b = g.box;
        const UiRect& uv = g.uv;
        q.vertices = {UiVertex{m.Apply(b.Min()), uv.Min()}, UiVertex{m.Apply({b.XMax(), b.y}), {uv.XMax(), uv.y}},
                      UiVertex{m.Apply(b.Max()), uv.Max()}, UiVertex{m.Apply({b.x, b.YMax()}), {uv.x, uv.YMax()}}};
        q.color = color;
        q.texture = texture;
        q.clip = node.clip;
        list.Add(q);
    }
}

bool Text::SetAnimatedChannel(std::string_view channel, float value) {
    if (channel == "fontSize") {
        SetFontSize(value);
        return true;
    }
    return SetColorChannel(channel, value);
}

// The "font" key sets just the path; GetFont picks up the change.
void Text::Register(ComponentRegistry& registry) {
    registry.Register<Text>("Text")
        .Field("text", &Text::_text)
        .Field("font", &Text::_fontPath)
        .Field("fontSize", &Text::_fontSize)
        .Field("color", &Text::_color)
        .Field("alignment", &Text::_alignment)
        .Field("bestFit", &Text::_bestFit)
        .Field("minSize", &Text::_minSize)
        .Field("maxSize", &Text::_maxSize)
        .Field("lineSpacing", &Text::_lineSpacing)
        .Field("raycastTarget", &Text::_raycastTarget);
}

}  // namespace engine
