/*
 * Keeps a material's properties in a short list searched by name. The setters share FindOrAdd,
 * which reuses an entry or appends one, and the typed getters answer only when the stored kind
 * matches. Cached uniform locations belong to one shader, so changing it drops them but keeps the
 * values.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

namespace engine {

Material::Material(const Shader* shader, std::string name) : _shader(shader), _name(std::move(name)) {
    _properties.reserve(4);
    SetColor("_Color", Color{});
}

void Material::SetShader(const Shader* shader) {
    _shader = shader;
    // The marker is -2 because GL itself answers -1 for a uniform the program lacks.
    for (const Property& p : _properties) p.location = p.twinLocation = kUnresolved;
}

Material::Property* Material::Find(std::string_view name) {
    for (Property& p : _properties)
        if (p.name == name) return &p;
    return nullptr;
}

const Material::Property* Material::Find(std::string_view name) const {
    for (const Property& p : _properties)
        if (p.name == name) return &p;
    return nullptr;
}

// The returned reference holds only until the next property is added, since growing past the
// reserved four entries moves the list.
Material::Property& Material::FindOrAdd(std::string_view name, Kind kind) {
    if (Property* p = Find(name)) {
        if (p->kind != kind)
            LogWarning("[Render | Material] '{}' property '{}' changes kind", _name, name);
        p->kind = kind;
        return *p;
    }
    Property& p = _properties.emplace_back();
    p.name = std::string(name);
    p.kind = kind;
    return p;
}

void Material::SetColor(std::string_view name, Color color) {
    FindOrAdd(name, Kind::Color).value = {color.r, color.g, color.b, color.a};
}

void Material::SetFloat(std::string_view name, float value) {
    FindOrAdd(name, Kind::Float).value = {value, 0, 0, 0};
}

void Material::SetVector(std::string_view name, std::array<float, 4> value) {
    FindOrAdd(name, Kind::Vector).value = value;
}

void Material::SetTexture(std::string_view name, TextureId texture) { FindOrAdd(name, Kind::Texture).texture = texture; }

std::optional<Color> Material::GetColor(std::string_view name) const {
    const Property* p = Find(name);
    // A property of another kind counts as absent, so a vector is not read back as a colour.
    if (p == nullptr || p->kind != Kind::Color) return std::nullopt;
    return Color{p->value[0], p->value[1], p->value[2], p->value[3]};
}

std::optional<float> Material::GetFloat(std::string_view name) const {
    const Property* p = Find(name);
    if (p == nullptr || p->kind != Kind::Float) return std::nullopt;
    return p->value[0];
}

}  // namespace engine
