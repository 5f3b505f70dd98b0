/*
 * Bakes a TrueType file into a glyph atlas with metrics in em units, or builds a plain box font
 * when that fails. Load looks in the path cache first, then reads and bakes the file, and stores
 * the result whichever way it went. Text is measured by decoding UTF-8 one character at a time and
 * looking up each glyph, with anything outside the baked range replaced. Glyph boxes and atlas
 * coordinates both have y pointing up, so Bake flips what stb_truetype delivers.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <map>

namespace engine {
namespace {

// Both ends are included: 255 - 32 + 1 = 224 glyphs.
constexpr int kGlyphCount = static_cast<int>(Font::kLastCodepoint - Font::kFirstCodepoint + 1);

// Loaded fonts by path, failed paths included, so a missing file is reported once.
std::map<std::string, std::shared_ptr<const Font>, std::less<>>& FontCache() {
    static std::map<std::string, std::shared_ptr<const Font>, std::less<>> cache;
    return cache;
}

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

// The caller must ensure i < s.size(), since the lead byte is read unchecked. Every path advances
// i by at least one, so loops over a string end. For bytes C3 A9 the lead gives 3, and (3 << 6) |
// 0x29 is 0xE9.
char32_t NextCodepoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) return ++i, lead;
    if ((lead & 0xE0) == 0xC0) extra = 1, cp = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) extra = 2, cp = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) extra = 3, cp = lead & 0x07;
    else return ++i, U'\uFFFD';
    if (i + extra >= s.size()) return ++i, U'\uFFFD';  // cut short
    for (int k = 1; k <= extra; ++k) {
        // Only the lead byte is skipped, so decoding resumes at the very next byte and a valid
        // character there is not lost.
        if ((byte(i + k) & 0xC0) != 0x80) return ++i, U'\uFFFD';
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

Font::~Font() = default;

std::shared_ptr<const Font> Font::Load(const std::string& path) {
    auto& cache = FontCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<Font> font(new Font());
    font->_path = path;
    std::vector<unsigned char> file;
    if (!ReadFile(path, file)) {
        LogWarning("[UI | Font] cannot read font '{}'; using the built-in box font", path);
        font->MakeFallback();
    } else if (!font->Bake(file)) {
        LogWarning("[UI | Font] '{}' is not a usable TrueType font; using the built-in box font", path);
        font->MakeFallback();
    }
    cache.emplace(path, font);
    return font;
}

std::shared_ptr<const Font> Font::Fallback() {
    static const std::shared_ptr<const Font> fallback = [] {
        std::shared_ptr<Font> font(new Font());
        font->MakeFallback();
        return font;
    }();
    return fallback;
}

bool Font::Bake(const std::vector<unsigned char>& file) {
    const int offset = stbtt_GetFontOffsetForIndex(file.data(), 0);
    stbtt_fontinfo info;
    if (offset < 0 || !stbtt_InitFont(&info, file.data(), offset)) return false;

    std::vector<stbtt_packedchar> packed(kGlyphCount);
    // Tries 512, 1024 and then 2048 until all glyphs fit. If none does, _atlas stays empty and the
    // check after the loop reports failure.
    for (int size = 512; size <= 2048; size *= 2) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, pixels.data(), size, size, 0, 1, nullptr)) return false;
        const int ok = stbtt_PackFontRange(&pack, file.data(), 0, kBakedPixelHeight, static_cast<int>(kFirstCodepoint),
                                           kGlyphCount, packed.data());
        stbtt_PackEnd(&pack);
        if (!ok) continue;
        _atlasWidth = _atlasHeight = size;
        // Flip so row 0 is the bottom, matching v up.
        _atlas.resize(pixels.size());
        for (int row = 0; row < size; ++row)
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row) * size, size,
                        _atlas.begin() + static_cast<std::ptrdiff_t>(size - 1 - row) * size);
        break;
    }
    if (_atlas.empty()) return false;

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // stb's scale maps ascent minus descent to the baked height; dividing by that height makes the
    // same span 1 em, so the metrics no longer depend on the baking size.
    const float emScale = stbtt_ScaleForPixelHeight(&info, kBakedPixelHeight) / kBakedPixelHeight;
    _ascent = static_cast<float>(ascent) * emScale;
    _descent = static_cast<float>(descent) * emScale;
    _lineGap = static_cast<float>(lineGap) * emScale;

    const float inv = 1.0f / kBakedPixelHeight;
    const float w = static_cast<float>(_atlasWidth), h = static_cast<float>(_atlasHeight);
    _glyphs.resize(kGlyphCount);
    for (int i = 0; i < kGlyphCount; ++i) {
        const stbtt_packedchar& p = packed[static_cast<std::size_t>(i)];
        Glyph& g = _glyphs[static_cast<std::size_t>(i)];
        g.advance = p.xadvance * inv;
        // stb's y grows downwards from the baseline.
        g.box = UiRect::FromMinMax({p.xoff * inv, -p.yoff2 * inv}, {p.xoff2 * inv, -p.yoff * inv});
        // The atlas rows were flipped above, so v is flipped too: rows 0 to 48 of a 512 atlas
        // become v 0.90625 to 1.
        g.uv = UiRect::FromMinMax({p.x0 / w, 1 - p.y1 / h}, {p.x1 / w, 1 - p.y0 / h});
        // A glyph with no area in the atlas, such as a space, is not drawn, but its advance still
        // moves the pen.
        g.visible = p.x1 > p.x0 && p.y1 > p.y0;
    }
    return true;
}

void Font::MakeFallback() {
    _fallback = true;
    _ascent = 0.76f, _descent = -0.24f, _lineGap = 0;
    _atlasWidth = _atlasHeight = 4;
    _atlas.assign(16, 255);
    _glyphs.assign(kGlyphCount, Glyph{});
    for (int i = 0; i < kGlyphCount; ++i) {
        Glyph& g = _glyphs[static_cast<std::size_t>(i)];
        g.advance = 0.6f;
        const char32_t cp = kFirstCodepoint + static_cast<char32_t>(i);
        g.visible = cp != U' ' && cp != U'\u00A0';
        // The box spans 0.08 to 0.52 of the 0.6 advance, leaving an equal gap on both sides so
        // neighbouring boxes stay apart.
        g.box = {0.08f, 0, 0.44f, 0.7f};
        g.uv = {0.25f, 0.25f, 0.5f, 0.5f};  // the middle of the white atlas
    }
    _glyphs[0].advance = 0.3f;  // space
}

const Font::Glyph& Font::GetGlyph(char32_t codepoint) const {
    // The replacement lies inside the baked range, so the index below is valid for any input,
    // including the U+FFFD that NextCodepoint gives for malformed bytes.
    if (codepoint < kFirstCodepoint || codepoint > kLastCodepoint) codepoint = U'?';
    return _glyphs[codepoint - kFirstCodepoint];
}

float Font::MeasureWidth(std::string_view utf8, float fontSize) const {
    float width = 0;
    // The loop has no increment because NextCodepoint moves i. In the box font, "ab" at size 20
    // measures (0.6 + 0.6) * 20 = 24.
    for (std::size_t i = 0; i < utf8.size();) width += GetGlyph(NextCodepoint(utf8, i)).advance;
    return width * fontSize;
}

}  // namespace engine
