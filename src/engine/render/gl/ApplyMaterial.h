#pragma once
// Uses a material's program and uploads its properties (internal to the renderer).
namespace engine {

struct GlApi;
class Material;
class Shader;

// False when the material has no shader. Textures take units from 0 in property order.
// A twin (a program of the same uniforms that stands in for the material's own on some
// meshes; always the same one for the material's shader) draws in its place.
bool ApplyMaterial(const GlApi& gl, const Material& material, const Shader* twin = nullptr);

}  // namespace engine
