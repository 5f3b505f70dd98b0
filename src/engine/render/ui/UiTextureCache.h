#pragma once
// GPU textures for the UI: one per sprite path and one per font atlas, made on first use and
// kept until the cache goes. A sprite that cannot be read logs once and draws white.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Font;
class GraphicsContext;

struct UiTexture {
    std::uint32_t id = 0;
    bool alphaOnly = false;  // a font atlas: one coverage byte per pixel
};

class UiTextureCache {
public:
    UiTextureCache(const GraphicsContext& context, std::string assetRoot);
    ~UiTextureCache();
    UiTextureCache(const UiTextureCache&) = delete;
    UiTextureCache& operator=(const UiTextureCache&) = delete;

    // False (logged) when the 1x1 white texture cannot be made.
    bool Init();
    UiTexture White() const { return {_white, false}; }
    UiTexture Sprite(std::string_view path);
    UiTexture FontAtlas(const Font& font);
    std::size_t Count() const { return _sprites.size() + _fonts.size(); }

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::uint32_t Upload(int width, int height, const std::uint8_t* pixels, bool alphaOnly) const;

    const GraphicsContext* _context;
    std::string _assetRoot;
    std::uint32_t _white = 0;
    std::unordered_map<std::string, std::uint32_t, StringHash, std::equal_to<>> _sprites;
    // A few fonts at most, looked up in place; room made up front so a font first drawn
    // mid-game (a banner's label) records its atlas without allocating.
    static constexpr std::size_t kFontRoom = 8;
    std::vector<std::pair<const Font*, std::uint32_t>> _fonts;
};

}  // namespace engine
