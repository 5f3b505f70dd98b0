// Feeds arbitrary text to the material library's reader, within the limits of its file; every
// number it hands on to the renderer is finite and every render texture a size it can make.
#include "FuzzDefaults.h"
#include "engine/core/BoundedJson.h"
#include "engine/render/MaterialDocument.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem;
    const auto json = engine::ParseBoundedJson(std::string_view(reinterpret_cast<const char*>(data), size),
                                               engine::kConfigJsonLimits, problem);
    if (!json) return 0;
    engine::MaterialDocument document;
    engine::ReadMaterialDocument(*json, document, problem);
    for (const auto& texture : document.renderTextures)
        if (texture.width < 1 || texture.height < 1 || texture.width > engine::kMaxRenderTextureSize ||
            texture.height > engine::kMaxRenderTextureSize)
            std::abort();
    for (const auto& material : document.materials)
        for (const auto& [property, value] : material.floats)
            if (!std::isfinite(value)) std::abort();
    return 0;
}
