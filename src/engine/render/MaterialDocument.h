#pragma once
// The material library's file read into plain definitions, without a GL context: what the
// library then builds, and what the fuzz target checks. The format is MaterialLibrary.h's.
#include "engine/core/Math.h"
#include "engine/render/Material.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct RenderTextureDefinition {
    std::string name;
    int width = 0;
    int height = 0;
};

struct MaterialDefinition {
    std::string name;
    std::string shader;
    std::optional<Color> color;
    std::optional<BlendMode> blend;
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, Color>> colors;
    std::vector<std::pair<std::string, std::array<float, 4>>> vectors;
    std::vector<std::pair<std::string, std::string>> textures;  // property -> render texture name
};

struct MaterialDocument {
    std::vector<RenderTextureDefinition> renderTextures;
    std::vector<MaterialDefinition> materials;
};

// The largest render texture a file may ask for, per side.
inline constexpr int kMaxRenderTextureSize = 8192;

// Reads `json` into `out`; false at the first fault, with `problem` saying what and where
// ("material 'Track': \"color\" must be …"). What was read before the fault stays in `out`.
bool ReadMaterialDocument(const nlohmann::json& json, MaterialDocument& out, std::string& problem);

}  // namespace engine
