#pragma once
// A GPU texture's name as materials refer to it; owned by whatever made it (a RenderTexture).
#include <cstdint>

namespace engine {

struct TextureId {
    std::uint32_t id = 0;
    bool Empty() const { return id == 0; }
    friend bool operator==(TextureId, TextureId) = default;
};

}  // namespace engine
