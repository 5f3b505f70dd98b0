/*
 * Makes a material's program current and sends its property values, looking up each uniform's
 * location once and keeping it in the property.
 */
#include "engine/render/gl/ApplyMaterial.h"

#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/GlApi.h"

namespace engine {

bool ApplyMaterial(const GlApi& gl, const Material& material, const Shader* twin) {
    const Shader* shader = twin ? twin : material.GetShader();
    if (shader == nullptr || material.GetShader() == nullptr) return false;
    gl.UseProgram(shader->Program());
    int unit = 0;
    for (const Material::Property& p : material.Properties()) {
        // The two programs may place the same uniform differently, so each has its own cached
        // location.
        int& location = twin ? p.twinLocation : p.location;
        if (location == Material::kUnresolved) location = shader->UniformLocation(p.name.c_str());
        if (location < 0) continue;  // this shader does not use it
        switch (p.kind) {
            case Material::Kind::Color:
            case Material::Kind::Vector: gl.Uniform4fv(location, 1, p.value.data()); break;
            case Material::Kind::Float: gl.Uniform1f(location, p.value[0]); break;
            case Material::Kind::Texture:
                // Only textures the shader uses take a unit: if the second of three is skipped,
                // the others get units 0 and 1.
                gl.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
                gl.BindTexture(GL_TEXTURE_2D, p.texture.id);
                gl.Uniform1i(location, unit);
                ++unit;
                break;
        }
    }
    return true;
}

}  // namespace engine
