#include "engine/ui/Text.h"

#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/ui/UiDrawList.h"

#include <algorithm>

namespace engine {

void Text::SetBestFit(bool on, float minSize, float maxSize) {
    bestFit_ = on;
    minSize_ = std::max(1.0f, std::min(minSize, maxSize));
    maxSize_ = std::max(minSize_, maxSize);
}

void Text::SetFontPath(std::string path) { fontPath_ = std::move(path); }

const Font& Text::GetFont() const {
    if (!font_ || loadedPath_ != fontPath_) {
        loadedPath_ = fontPath_;
        if (fontPath_.empty()) {
            font_ = Font::Fallback();
        } else if (fontPath_.front() == '/') {
            font_ = Font::Load(fontPath_);
        } else if (const auto resolved = ResolveResourcePath(GetEngine(), fontPath_)) {
            font_ = Font::Load(resolved->string());
        } else {
            font_ = Font::Fallback();
        }
    }
    return *font_;
}

Text::Extent Text::Measure() const {
    const Font& font = GetFont();
    Extent extent;
    float line = 0;
    for (std::size_t i = 0; i < text_.size();) {
        const char32_t cp = NextCodepoint(text_, i);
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

float Text::PreferredWidth() const { return Measure().widest * fontSize_; }

float Text::PreferredHeight() const {
    const Font& font = GetFont();
    const Extent extent = Measure();
    return (font.Ascent() - font.Descent() + static_cast<float>(extent.lines - 1) * font.LineHeight() * lineSpacing_) *
           fontSize_;
}

float Text::ResolvedFontSize(Vec2 size) const {
    if (!bestFit_) return fontSize_;
    const Font& font = GetFont();
    const Extent extent = Measure();
    const float height = font.Ascent() - font.Descent() + static_cast<float>(extent.lines - 1) * font.LineHeight() * lineSpacing_;
    float fit = maxSize_;
    if (extent.widest > 0) fit = std::min(fit, size.x / extent.widest);
    if (height > 0) fit = std::min(fit, size.y / height);
    return std::max(minSize_, fit);
}

void Text::Layout(const UiRect& rect) {
    const Font& font = GetFont();
    const float size = ResolvedFontSize(rect.Size());
    builtText_ = text_;
    builtFont_ = &font;
    builtRect_ = rect;
    builtSize_ = size;
    builtSpacing_ = lineSpacing_;
    builtAlignment_ = alignment_;
    glyphs_.clear();

    const int column = static_cast<int>(alignment_) % 3;  // left, centre, right
    const int row = static_cast<int>(alignment_) / 3;     // upper, middle, lower
    const Extent extent = Measure();
    const float lineStep = font.LineHeight() * lineSpacing_ * size;
    const float block = (font.Ascent() - font.Descent()) * size + static_cast<float>(extent.lines - 1) * lineStep;
    const float top = row == 0 ? rect.YMax() : (row == 1 ? rect.Center().y + block * 0.5f : rect.y + block);
    float baseline = top - font.Ascent() * size;

    for (std::size_t start = 0; start <= text_.size();) {
        std::size_t end = text_.find('\n', start);
        if (end == std::string::npos) end = text_.size();
        const std::string_view line(text_.data() + start, end - start);
        const float width = font.MeasureWidth(line, size);
        float pen = column == 0 ? rect.x : (column == 1 ? rect.Center().x - width * 0.5f : rect.XMax() - width);
        for (std::size_t i = 0; i < line.size();) {
            const Font::Glyph& g = font.GetGlyph(NextCodepoint(line, i));
            if (g.visible)
                glyphs_.push_back({{pen + g.box.x * size, baseline + g.box.y * size, g.box.width * size, g.box.height * size},
                                   g.uv});
            pen += g.advance * size;
        }
        baseline -= lineStep;
        start = end + 1;
    }
}

void Text::Populate(UiDrawList& list, const UiNode& node) {
    const Color color = DrawColor(node);
    if (color.a <= 0 || text_.empty()) return;
    const Font& font = GetFont();
    if (builtText_ != text_ || builtFont_ != &font || builtRect_ != node.rect || builtSpacing_ != lineSpacing_ ||
        builtAlignment_ != alignment_ || builtSize_ != ResolvedFontSize(node.rect.Size()))
        Layout(node.rect);
    const std::uint32_t texture = list.FontTexture(font);
    const Affine2 m = node.ToScreen();
    for (const GlyphQuad& g : glyphs_) {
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

void Text::Register(ComponentRegistry& registry) {
    registry.Register<Text>("Text")
        .Field("text", &Text::text_)
        .Field("font", &Text::fontPath_)
        .Field("fontSize", &Text::fontSize_)
        .Field("color", &Text::color_)
        .Field("alignment", &Text::alignment_)
        .Field("bestFit", &Text::bestFit_)
        .Field("minSize", &Text::minSize_)
        .Field("maxSize", &Text::maxSize_)
        .Field("lineSpacing", &Text::lineSpacing_)
        .Field("raycastTarget", &Text::raycastTarget_);
}

}  // namespace engine
