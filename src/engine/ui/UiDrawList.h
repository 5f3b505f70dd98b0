#pragma once
// What a canvas hands the renderer each frame: textured, coloured quads in draw order
// (back to front), in screen pixels with the origin at the bottom-left.
//
// A quad's four vertices run counter-clockwise from its bottom-left corner in its own
// space; draw it as the triangles (0, 1, 2) and (0, 2, 3). A rotated widget or a radial
// fill gives quads that are not axis-aligned (a radial segment repeats its last vertex).
// Colours are straight (not premultiplied) RGBA with the canvas groups' alpha applied;
// multiply them with the texture's sample (an alpha-only font atlas samples as white
// with that alpha). Pixels outside `clip` are not drawn (a scissor rectangle).
//
// Textures: `texture` 0 is none (a plain colour); other ids index Texture(id), which
// names either a sprite (a texture path under the asset root, for the renderer to load)
// or a font whose atlas bitmap the renderer uploads (re-upload when its version changes),
// or a GPU texture by its GL name, drawn as it is.
//
// The storage is kept between frames, so a UI that does not grow allocates nothing.
#include "engine/core/Math.h"
#include "engine/ui/UiGeometry.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font;

struct UiVertex {
    Vec2 position;  // screen pixels
    Vec2 uv;        // 0..1, v up (0 is the texture's bottom row)
};

struct UiQuad {
    std::array<UiVertex, 4> vertices;
    Color color;
    std::uint32_t texture = 0;
    UiRect clip;  // screen pixels
};

struct UiTextureSource {
    std::string sprite;        // set for a sprite
    const Font* font = nullptr;  // set for a font atlas (fonts live to the end of the process)
    std::uint32_t gpuTexture = 0;  // set for a texture made and filled elsewhere (a video)
};

class UiDrawList {
public:
    static constexpr std::size_t kInitialQuads = 512;
    // Room for the textures of a typical canvas, so one first drawn mid-game (a banner)
    // records its first textures without allocating.
    static constexpr std::size_t kInitialTextures = 16;

    UiDrawList();

    void Clear() { _quads.clear(); }
    void Add(const UiQuad& quad) { _quads.push_back(quad); }
    std::span<const UiQuad> Quads() const { return _quads; }
    std::size_t Size() const { return _quads.size(); }

    // Stable ids, kept across frames; a name is stored once, when first seen.
    std::uint32_t SpriteTexture(std::string_view spritePath);
    std::uint32_t FontTexture(const Font& font);
    std::uint32_t GpuTexture(std::uint32_t glName);
    // Nullptr for 0 and unknown ids.
    const UiTextureSource* Texture(std::uint32_t id) const;
    std::size_t TextureCount() const { return _textures.size(); }

private:
    std::vector<UiQuad> _quads;
    std::vector<UiTextureSource> _textures;  // id - 1
};

}  // namespace engine
