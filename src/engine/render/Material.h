#pragma once
// A shader and its named properties ("_Color", "_SplatColor", "_MainTex", ...). Setting a
// property that exists never allocates, so materials may change every frame.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Shader;

enum class BlendMode : std::uint8_t {
    Opaque,       // depth-tested and written, drawn first
    Transparent,  // alpha-blended after the opaque meshes, no depth write
};

class Material {
public:
    enum class Kind : std::uint8_t { Color, Float, Vector, Texture };
    struct Property {
        std::string name;
        Kind kind = Kind::Float;
        std::array<float, 4> value{};  // colour rgba, a float in [0], or a vector
        TextureId texture;
        mutable int location = kUnresolved;  // cached for the current shader
        mutable int twinLocation = kUnresolved;  // for the renderer's faceted twin of that shader
    };
    static constexpr int kUnresolved = -2;

    explicit Material(const Shader* shader, std::string name = {});

    const std::string& Name() const { return _name; }
    const Shader* GetShader() const { return _shader; }
    void SetShader(const Shader* shader);
    BlendMode Blend() const { return _blend; }
    void SetBlend(BlendMode blend) { _blend = blend; }

    void SetColor(std::string_view name, Color color);
    void SetFloat(std::string_view name, float value);
    void SetVector(std::string_view name, std::array<float, 4> value);
    void SetTexture(std::string_view name, TextureId texture);
    std::optional<Color> GetColor(std::string_view name) const;
    std::optional<float> GetFloat(std::string_view name) const;
    bool HasProperty(std::string_view name) const { return Find(name) != nullptr; }

    // The common "_Color".
    Color MainColor() const { return GetColor("_Color").value_or(Color{}); }
    void SetMainColor(Color color) { SetColor("_Color", color); }

    const std::vector<Property>& Properties() const { return _properties; }

private:
    Property* Find(std::string_view name);
    const Property* Find(std::string_view name) const;
    Property& FindOrAdd(std::string_view name, Kind kind);

    const Shader* _shader;
    std::string _name;
    BlendMode _blend = BlendMode::Opaque;
    std::vector<Property> _properties;
};

}  // namespace engine
