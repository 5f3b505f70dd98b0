#include "engine/ui/UiDrawList.h"

namespace engine {

UiDrawList::UiDrawList() { quads_.reserve(kInitialQuads); }

std::uint32_t UiDrawList::SpriteTexture(std::string_view spritePath) {
    if (spritePath.empty()) return 0;
    for (std::size_t i = 0; i < textures_.size(); ++i)
        if (!textures_[i].font && textures_[i].sprite == spritePath) return static_cast<std::uint32_t>(i + 1);
    textures_.push_back({std::string(spritePath), nullptr});
    return static_cast<std::uint32_t>(textures_.size());
}

std::uint32_t UiDrawList::FontTexture(const Font& font) {
    for (std::size_t i = 0; i < textures_.size(); ++i)
        if (textures_[i].font == &font) return static_cast<std::uint32_t>(i + 1);
    textures_.push_back({std::string(), &font});
    return static_cast<std::uint32_t>(textures_.size());
}

const UiTextureSource* UiDrawList::Texture(std::uint32_t id) const {
    if (id == 0 || id > textures_.size()) return nullptr;
    return &textures_[id - 1];
}

}  // namespace engine
