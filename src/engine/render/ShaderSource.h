#pragma once
// Shader bodies are written once; the version line and precision qualifiers are prepended
// per target so the same text compiles as GLSL 3.30 core and as GLSL ES 3.00.
#include "engine/render/Window.h"

#include <string>
#include <string_view>

namespace engine {

enum class ShaderStage : std::uint8_t { Vertex, Fragment };

std::string ComposeShaderSource(GlFlavor flavor, ShaderStage stage, std::string_view body);

}  // namespace engine
