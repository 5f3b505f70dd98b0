#pragma once
// A TrueType font baked once into an alpha-only glyph atlas (CPU bitmap) for Latin-1, with
// the metrics to lay text out at any size. Fonts are loaded through Font::Load, which keeps
// each path's font for the life of the process (so a draw list may point at it).
//
// A file that is missing or not a font logs one line and gives the built-in fallback:
// every visible character is a box of the same advance, with the metrics of a real font.
#include "engine/ui/UiGeometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr float kBakedPixelHeight = 48;
    static constexpr char32_t kFirstCodepoint = 32;
    static constexpr char32_t kLastCodepoint = 255;

    struct Glyph {
        float advance = 0;  // em units (1 = the font size)
        UiRect box;         // em units, relative to the pen on the baseline
        UiRect uv;          // in the atlas, v up
        bool visible = false;
    };

    // Never null; the same font object for the same path.
    static std::shared_ptr<const Font> Load(const std::string& path);
    // The built-in box font, no file involved.
    static std::shared_ptr<const Font> Fallback();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Path() const { return _path; }
    bool IsFallback() const { return _fallback; }

    // Em units (multiply by the font size); descent is negative.
    float Ascent() const { return _ascent; }
    float Descent() const { return _descent; }
    float LineHeight() const { return _ascent - _descent + _lineGap; }
    // Characters outside the baked range read as '?'.
    const Glyph& GetGlyph(char32_t codepoint) const;
    // Width of one line (no line breaks considered) in pixels at `fontSize`.
    float MeasureWidth(std::string_view utf8, float fontSize) const;

    int AtlasWidth() const { return _atlasWidth; }
    int AtlasHeight() const { return _atlasHeight; }
    // One byte of coverage per pixel, rows bottom to top (row 0 is v = 0).
    const std::vector<std::uint8_t>& AtlasPixels() const { return _atlas; }

private:
    Font() = default;
    bool Bake(const std::vector<unsigned char>& file);
    void MakeFallback();

    std::string _path;
    bool _fallback = false;
    float _ascent = 0.8f, _descent = -0.2f, _lineGap = 0;
    std::vector<Glyph> _glyphs;  // kFirstCodepoint..kLastCodepoint
    int _atlasWidth = 0, _atlasHeight = 0;
    std::vector<std::uint8_t> _atlas;
};

// Decodes one UTF-8 character at `i` and advances `i`; a malformed byte reads as U+FFFD.
char32_t NextCodepoint(std::string_view utf8, std::size_t& i);

}  // namespace engine
