/*
 * Turns image files and font atlases into GL textures and remembers their ids, so a second request
 * for the same path or font uploads nothing. Init makes the white texture that unreadable sprites
 * borrow, so it has to run before the first Sprite call. New pixels go to the GPU through Upload.
 * The destructor uses the same context to delete the textures, so the context must outlive the
 * cache.
 */
#include "engine/render/ui/UiTextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/LinearTexture.h"
#include "engine/ui/Font.h"

#include <stb_image.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace engine {
namespace {

// stb gives the top row first; the UI's v runs up from the bottom row.
void FlipRows(std::uint8_t* pixels, int width, int height) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from both ends inwards. With a height of 5, rows 0 and 4 swap, then 1 and 3, and
    // row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = pixels + static_cast<std::size_t>(y) * row;
        std::uint8_t* bottom = pixels + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
}

}  // namespace

UiTextureCache::UiTextureCache(const GraphicsContext& context, std::string assetRoot)
    : _context(&context), _assetRoot(std::move(assetRoot)) {
    _fonts.reserve(kFontRoom);
}

UiTextureCache::~UiTextureCache() {
    const GlApi& gl = _context->Gl();
    // Unreadable sprites are stored under the white id, so that id is skipped here and deleted
    // once at the end.
    for (const auto& [path, id] : _sprites)
        if (id != _white) gl.DeleteTextures(1, &id);
    for (const auto& [font, id] : _fonts) gl.DeleteTextures(1, &id);
    if (_white != 0) gl.DeleteTextures(1, &_white);
}

bool UiTextureCache::Init() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    _white = Upload(1, 1, white, false);
    if (_white == 0) LogError("[Render | UI] the white texture could not be made");
    return _white != 0;
}

std::uint32_t UiTextureCache::Upload(int width, int height, const std::uint8_t* pixels, bool alphaOnly) const {
    return CreateLinearTexture(_context->Gl(), width, height, alphaOnly ? GL_R8 : GL_RGBA8, alphaOnly ? GL_RED : GL_RGBA,
                               pixels);
}

UiTexture UiTextureCache::Sprite(std::string_view path) {
    // The key is the path as passed in, not the resolved file, so two spellings of one file get
    // two textures.
    if (const auto it = _sprites.find(path); it != _sprites.end()) return {it->second, false};
    const std::filesystem::path file = std::filesystem::path(path).is_absolute()
                                           ? std::filesystem::path(path)
                                           : std::filesystem::path(_assetRoot) / path;
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb deliver RGBA whatever the file holds, which FlipRows and Upload rely
    // on; `channels` receives the file's own count.
    stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    std::uint32_t id = _white;
    if (pixels == nullptr) {
        LogWarning("[Render | UI] sprite {} could not be read ({}); drawing it white", file.string(),
                   stbi_failure_reason());
    } else {
        FlipRows(pixels, width, height);
        id = Upload(width, height, pixels, false);
        stbi_image_free(pixels);
    }
    // A failed path is recorded too, so later draws neither read the disk nor warn again.
    _sprites.emplace(std::string(path), id);
    return {id, false};
}

UiTexture UiTextureCache::FontAtlas(const Font& font) {
    // Fonts are known by address, so a font must stay where it is for as long as the cache is
    // used.
    for (const auto& [known, id] : _fonts)
        if (known == &font) return {id, true};
    const auto& pixels = font.AtlasPixels();
    const std::size_t expected = static_cast<std::size_t>(font.AtlasWidth()) * static_cast<std::size_t>(font.AtlasHeight());
    // The size test keeps the upload from reading past the buffer: a 512 x 256 atlas needs 131072
    // bytes. A negative dimension makes `expected` meaningless, but the tests before it catch that
    // case.
    if (font.AtlasWidth() <= 0 || font.AtlasHeight() <= 0 || pixels.size() < expected) {
        LogWarning("[Render | UI] font {} has no atlas; its text draws as boxes", font.Path());
        // One pixel of full coverage; storing it under the font keeps the warning from repeating.
        const std::uint8_t full = 255;
        const std::uint32_t id = Upload(1, 1, &full, true);
        _fonts.emplace_back(&font, id);
        return {id, true};
    }
    const std::uint32_t id = Upload(font.AtlasWidth(), font.AtlasHeight(), pixels.data(), true);
    _fonts.emplace_back(&font, id);
    return {id, true};
}

}  // namespace engine
