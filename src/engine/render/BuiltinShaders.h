#pragma once
// The renderer's shaders, compiled together for one context.
//   Lit          lambert + ambient from one directional light, colour "_Color"
//   Unlit        flat "_Color"
//   PaintedGround  Lit, with the paint canvas "_PaintTex" laid over "_Color" (premultiplied)
//   Splat        one soft paint blob of "_SplatColor", stamped into a paint canvas
//   FullScreen   samples "_MainTex" over the whole target, tinted by "_Color"
//   Particle     camera-facing quads with per-vertex colour
//   Soft         the game's look: wrapped diffuse, sky/ground ambient, "_Gloss", "_Rim"
//                (variants without the rim, or without gloss and rim: SoftVariant)
//   SoftGround   Soft over the paint canvas ("_PaintTex", "_PaintRect"), as PaintedGround
//                (a variant without the rim)
//                Both have twins for faceted meshes, lit per vertex (FacetedTwin)
//   SplatMesh    a splat blob of "_SplatColor" on a mesh quad, for the paint camera
//   Blob         a soft round patch of "_Color" (a shadow under a ball or the car)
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
ShaderBodies Soft();
ShaderBodies SoftGround();
ShaderBodies SplatMesh();
ShaderBodies Blob();
ShaderBodies SoftFaceted();
ShaderBodies SoftGroundFaceted();
}  // namespace builtin_shaders

struct BuiltinShaders {
    std::unique_ptr<Shader> lit;
    std::unique_ptr<Shader> unlit;
    std::unique_ptr<Shader> paintedGround;
    std::unique_ptr<Shader> splat;
    std::unique_ptr<Shader> fullScreen;
    std::unique_ptr<Shader> particle;
    std::unique_ptr<Shader> soft;
    std::unique_ptr<Shader> softGloss;  // Soft without the rim
    std::unique_ptr<Shader> softMatte;  // Soft without gloss or rim
    std::unique_ptr<Shader> softGround;
    std::unique_ptr<Shader> softGroundGloss;  // SoftGround without the rim
    // The soft shaders' twins for faceted meshes (Mesh::IsFaceted): the same pixels there.
    std::unique_ptr<Shader> softFaceted;
    std::unique_ptr<Shader> softGlossFaceted;
    std::unique_ptr<Shader> softMatteFaceted;
    std::unique_ptr<Shader> softGroundFaceted;
    std::unique_ptr<Shader> softGroundGlossFaceted;
    std::unique_ptr<Shader> splatMesh;
    std::unique_ptr<Shader> blob;

    // False (each failure logged) when any shader fails; the others stay usable.
    bool Compile(const GraphicsContext& context);
    // The shader called `name` in the list above, or nullptr.
    const Shader* ByName(std::string_view name) const;
    // For a soft shader, the variant that draws a material of this gloss and rim the same
    // with the least work (the terms it leaves out would add nothing); others as they are.
    const Shader* SoftVariant(const Shader* shader, float gloss, float rim) const;
    // The twin that draws a faceted mesh with this shader (same uniforms), or nullptr.
    const Shader* FacetedTwin(const Shader* shader) const;
    ~BuiltinShaders();
};

}  // namespace engine
