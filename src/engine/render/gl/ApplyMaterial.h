#pragma once
// Uses a material's program and uploads its properties (internal to the renderer).
namespace engine {

struct GlApi;
class Material;

// False when the material has no shader. Textures take units from 0 in property order.
bool ApplyMaterial(const GlApi& gl, const Material& material);

}  // namespace engine
