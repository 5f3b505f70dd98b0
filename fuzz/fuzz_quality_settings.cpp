// Feeds arbitrary text to the quality levels' reader: it keeps at least one level, the one in
// force is among them, and every level asks the renderer only for what it can make.
#include "FuzzDefaults.h"
#include "engine/render/QualitySettings.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::QualitySettings settings;
    settings.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto& levels = settings.Levels();
    if (levels.empty() || settings.QualityLevelIndex() < 0 ||
        settings.QualityLevelIndex() >= static_cast<int>(levels.size()))
        std::abort();
    for (const engine::QualityLevel& level : levels)
        if (!(level.renderScale >= 0.1f && level.renderScale <= 1.0f) || level.paintTextureSize < 16 ||
            level.paintTextureSize > 4096 || level.particleBudget < 0 || level.msaaSamples < 0 || level.msaaSamples > 16)
            std::abort();
    const int fallback = settings.DefaultIndex("llvmpipe");
    if (fallback < 0 || fallback >= static_cast<int>(levels.size())) std::abort();
    return 0;
}
