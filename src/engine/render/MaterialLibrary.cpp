#include "engine/render/MaterialLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/GlApi.h"

#include <nlohmann/json.hpp>

#include <array>
#include <fstream>

namespace engine {
namespace {
using json = nlohmann::json;

// [r, g, b] or [r, g, b, a] (or any 1 to 4 numbers for a vector); false for anything else.
bool ReadFloats(const json& value, std::array<float, 4>& out, std::size_t minCount) {
    if (!value.is_array() || value.size() < minCount || value.size() > 4) return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) return false;
        out[i] = value[i].get<float>();
    }
    return true;
}

bool ReadColor(const json& value, Color& out) {
    std::array<float, 4> v{0, 0, 0, 1};
    if (!ReadFloats(value, v, 3)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool IsSoft(const Shader* shader, const BuiltinShaders& shaders) {
    return shader != nullptr && (shader == shaders.soft.get() || shader == shaders.softGround.get());
}
}  // namespace

MaterialLibrary::MaterialLibrary(const GraphicsContext& context, const BuiltinShaders& shaders)
    : _context(&context), _shaders(&shaders) {
    _materials.reserve(64);
    _renderTextures.reserve(4);
}

MaterialLibrary::~MaterialLibrary() = default;

bool MaterialLibrary::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        LogError("[Render | Materials] {}: cannot read the file", path);
        return false;
    }
    const json document = json::parse(in, nullptr, false);
    if (document.is_discarded()) {
        LogError("[Render | Materials] {}: not valid JSON", path);
        return false;
    }
    return Load(document, path);
}

bool MaterialLibrary::Load(const json& document, std::string_view source) {
    if (!document.is_object()) {
        LogError("[Render | Materials] {}: expected an object with \"renderTextures\" and \"materials\"", source);
        return false;
    }
    for (const auto& [key, value] : document.items())
        if (key != "renderTextures" && key != "materials") {
            LogError("[Render | Materials] {}: unknown key '{}'", source, key);
            return false;
        }
    if (const auto it = document.find("renderTextures"); it != document.end()) {
        if (!it->is_object()) {
            LogError("[Render | Materials] {}: \"renderTextures\" must be an object", source);
            return false;
        }
        for (const auto& [name, definition] : it->items()) {
            std::array<float, 4> size{};
            if (!definition.is_object() || !definition.contains("size") || !ReadFloats(definition["size"], size, 2) || size[0] < 1 ||
                size[1] < 1) {
                LogError("[Render | Materials] {}: render texture '{}' needs \"size\": [width, height]", source, name);
                return false;
            }
            std::shared_ptr<RenderTexture> target =
                RenderTexture::Create(*_context, static_cast<int>(size[0]), static_cast<int>(size[1]));
            if (!target) return false;
            // A new texture holds whatever the driver left there: start transparent.
            const GlApi& gl = _context->Gl();
            gl.BindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer());
            gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            gl.DepthMask(GL_TRUE);
            gl.ClearColor(0, 0, 0, 0);
            gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            bool replaced = false;
            for (auto& [n, t] : _renderTextures)
                if (n == name) {
                    t = target;
                    replaced = true;
                }
            if (!replaced) _renderTextures.emplace_back(name, std::move(target));
        }
    }
    if (const auto it = document.find("materials"); it != document.end()) {
        if (!it->is_object()) {
            LogError("[Render | Materials] {}: \"materials\" must be an object", source);
            return false;
        }
        for (const auto& [name, definition] : it->items())
            if (!LoadMaterial(name, definition, source)) return false;
    }
    return true;
}

bool MaterialLibrary::LoadMaterial(const std::string& name, const json& definition, std::string_view source) {
    auto fail = [&](std::string_view what) {
        LogError("[Render | Materials] {}: material '{}': {}", source, name, what);
        return false;
    };
    if (!definition.is_object()) return fail("expected an object");
    const auto shaderName = definition.find("shader");
    if (shaderName == definition.end() || !shaderName->is_string()) return fail("needs \"shader\": a built-in shader's name");
    const Shader* shader = _shaders->ByName(shaderName->get<std::string>());
    if (shader == nullptr) return fail("unknown shader '" + shaderName->get<std::string>() + "'");

    auto material = std::make_shared<Material>(shader, name);
    if (IsSoft(shader, *_shaders)) {
        // Uniforms keep their last value per program: every soft material sets its own.
        material->SetFloat("_Gloss", 0);
        material->SetFloat("_Rim", 0);
    }
    for (const auto& [key, value] : definition.items()) {
        if (key == "shader") continue;
        if (key == "color") {
            Color c;
            if (!ReadColor(value, c)) return fail("\"color\" must be [r, g, b] or [r, g, b, a]");
            material->SetMainColor(c);
        } else if (key == "blend") {
            if (value == "opaque") material->SetBlend(BlendMode::Opaque);
            else if (value == "transparent") material->SetBlend(BlendMode::Transparent);
            else return fail("\"blend\" must be \"opaque\" or \"transparent\"");
        } else if (key == "floats" && value.is_object()) {
            for (const auto& [property, f] : value.items()) {
                if (!f.is_number()) return fail("float '" + property + "' must be a number");
                material->SetFloat(property, f.get<float>());
            }
        } else if (key == "colors" && value.is_object()) {
            for (const auto& [property, c] : value.items()) {
                Color colour;
                if (!ReadColor(c, colour)) return fail("colour '" + property + "' must be [r, g, b] or [r, g, b, a]");
                material->SetColor(property, colour);
            }
        } else if (key == "vectors" && value.is_object()) {
            for (const auto& [property, v] : value.items()) {
                std::array<float, 4> vector{};
                if (!ReadFloats(v, vector, 1)) return fail("vector '" + property + "' must be 1 to 4 numbers");
                material->SetVector(property, vector);
            }
        } else if (key == "textures" && value.is_object()) {
            for (const auto& [property, t] : value.items()) {
                const std::shared_ptr<RenderTexture> target = t.is_string() ? FindRenderTexture(t.get<std::string>()) : nullptr;
                if (!target) return fail("texture '" + property + "' must name a render texture defined before it");
                material->SetTexture(property, target->ColorTexture());
            }
        } else {
            return fail("unknown key '" + key + "'");
        }
    }
    for (auto& [n, m] : _materials)
        if (n == name) {
            // Renderers holding the old one keep it; the colour profiles reach the new one.
            m = std::move(material);
            return true;
        }
    _materials.emplace_back(name, std::move(material));
    return true;
}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) const {
    for (const auto& [n, m] : _materials)
        if (n == name) return m;
    if (_reportedMissing.insert(std::string(name)).second)
        LogError("[Render | Materials] No material '{}'; what names it is not drawn", name);
    return nullptr;
}

Material* MaterialLibrary::Get(std::string_view name) const {
    for (const auto& [n, m] : _materials)
        if (n == name) return m.get();
    return nullptr;
}

std::shared_ptr<RenderTexture> MaterialLibrary::FindRenderTexture(std::string_view name) const {
    for (const auto& [n, t] : _renderTextures)
        if (n == name) return t;
    return nullptr;
}

Material& MaterialLibrary::Add(std::string name, const Shader* shader) {
    auto material = std::make_shared<Material>(shader, name);
    Material& ref = *material;
    for (auto& [n, m] : _materials)
        if (n == name) {
            m = std::move(material);
            return ref;
        }
    _materials.emplace_back(std::move(name), std::move(material));
    return ref;
}

bool MaterialLibrary::SetColor(std::string_view material, std::string_view property, Color color) {
    Material* m = Get(material);
    if (m == nullptr) return false;
    m->SetColor(property, color);
    return true;
}

}  // namespace engine
