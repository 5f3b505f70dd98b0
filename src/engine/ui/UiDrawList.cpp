/*
 * Interns texture sources in one table and hands out ids that are index + 1, which leaves 0 for no
 * texture. A lookup scans the table and appends on a miss. Nothing here removes or reorders
 * entries, so ids outlive Clear.
 */
#include "engine/ui/UiDrawList.h"

namespace engine {

UiDrawList::UiDrawList() {
    _quads.reserve(kInitialQuads);
    _textures.reserve(kInitialTextures);
}

std::uint32_t UiDrawList::SpriteTexture(std::string_view spritePath) {
    if (spritePath.empty()) return 0;
    for (std::size_t i = 0; i < _textures.size(); ++i)
        if (!_textures[i].font && _textures[i].gpuTexture == 0 && _textures[i].sprite == spritePath) return static_cast<std::uint32_t>(i + 1);
    _textures.push_back({std::string(spritePath), nullptr});
    return static_cast<std::uint32_t>(_textures.size());
}

std::uint32_t UiDrawList::FontTexture(const Font& font) {
    for (std::size_t i = 0; i < _textures.size(); ++i)
        if (_textures[i].font == &font) return static_cast<std::uint32_t>(i + 1);
    // Matched by address, so two Font objects get two ids; with two entries stored, this one gets
    // id 3.
    _textures.push_back({std::string(), &font});
    return static_cast<std::uint32_t>(_textures.size());
}

std::uint32_t UiDrawList::GpuTexture(std::uint32_t glName) {
    if (glName == 0) return 0;
    for (std::size_t i = 0; i < _textures.size(); ++i)
        if (_textures[i].gpuTexture == glName) return static_cast<std::uint32_t>(i + 1);
    _textures.push_back({std::string(), nullptr, glName});
    return static_cast<std::uint32_t>(_textures.size());
}

const UiTextureSource* UiDrawList::Texture(std::uint32_t id) const {
    if (id == 0 || id > _textures.size()) return nullptr;
    // Points into the vector: a later append may reallocate and leave it dangling.
    return &_textures[id - 1];
}

}  // namespace engine
