#include "engine/render/ShaderSource.h"

namespace engine {

std::string ComposeShaderSource(GlFlavor flavor, ShaderStage stage, std::string_view body) {
    std::string text;
    text.reserve(body.size() + 96);
    if (flavor == GlFlavor::Es30) {
        text += "#version 300 es\n";
        // ES fragment shaders have no default float precision; highp keeps world maths exact.
        text += stage == ShaderStage::Fragment ? "precision highp float;\nprecision mediump sampler2D;\n"
                                               : "precision highp float;\n";
    } else {
        text += "#version 330 core\n";
    }
    text += body;
    return text;
}

}  // namespace engine
