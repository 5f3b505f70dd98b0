#pragma once
// The renderer's shaders, compiled together for one context.
//   Lit          lambert + ambient from one directional light, colour "_Color"
//   Unlit        flat "_Color"
//   PaintedGround  Lit, with the paint canvas "_PaintTex" laid over "_Color" (premultiplied)
//   Splat        one soft paint blob of "_SplatColor", stamped into a paint canvas
//   FullScreen   samples "_MainTex" over the whole target, tinted by "_Color"
//   Particle     camera-facing quads with per-vertex colour
#include <memory>
#include <string_view>

namespace engine {

class GraphicsContext;
class Shader;

struct ShaderBodies {
    std::string_view vertex;
    std::string_view fragment;
};

namespace builtin_shaders {
ShaderBodies Lit();
ShaderBodies Unlit();
ShaderBodies PaintedGround();
ShaderBodies Splat();
ShaderBodies FullScreen();
ShaderBodies Particle();
}  // namespace builtin_shaders

struct BuiltinShaders {
    std::unique_ptr<Shader> lit;
    std::unique_ptr<Shader> unlit;
    std::unique_ptr<Shader> paintedGround;
    std::unique_ptr<Shader> splat;
    std::unique_ptr<Shader> fullScreen;
    std::unique_ptr<Shader> particle;

    // False (each failure logged) when any shader fails; the others stay usable.
    bool Compile(const GraphicsContext& context);
    ~BuiltinShaders();
};

}  // namespace engine
