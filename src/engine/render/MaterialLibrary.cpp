/*
 * Builds shared materials and render textures from a JSON file and finds them by name. LoadFile
 * reads and parses a bounded amount of text, Load turns the document into definitions, and
 * AddRenderTexture and AddMaterial create the objects, textures first because materials look them
 * up. Both lists are searched from front to back, and a repeated name replaces the pointer in its
 * entry, so a name appears once per list. Whoever still shares a replaced object keeps it alive.
 * The context and the shaders are not owned and must stay valid while the library builds from
 * them.
 */
#include "engine/render/MaterialLibrary.h"

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/MaterialDocument.h"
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

// Compares by identity with the built-in soft shaders. The null test matters because a built-in
// that is not set would otherwise match a null shader.
bool IsSoft(const Shader* shader, const BuiltinShaders& shaders) {
    for (const Shader* soft : {shaders.soft.get(), shaders.softGloss.get(), shaders.softMatte.get(),
                               shaders.softGround.get(), shaders.softGroundGloss.get()})
        if (shader != nullptr && shader == soft) return true;
    return false;
}
}  // namespace

MaterialLibrary::MaterialLibrary(const GraphicsContext& context, const BuiltinShaders& shaders)
    : _context(&context), _shaders(&shaders) {
    _materials.reserve(64);
    _renderTextures.reserve(4);
}

MaterialLibrary::~MaterialLibrary() = default;

bool MaterialLibrary::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError("[Render | Materials] {}: cannot read the file", path);
        return false;
    }
    // One byte past the limit is enough to know the file is too large.
    std::string text(kConfigJsonLimits.maxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer puts the stream in a failed state, which is normal here;
    // gcount tells how much really arrived.
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::string problem;
    const std::optional<json> document = ParseBoundedJson(text, kConfigJsonLimits, problem);
    if (!document) {
        LogError("[Render | Materials] {}: {}", path, problem);
        return false;
    }
    return Load(*document, path);
}

bool MaterialLibrary::Load(const json& document, std::string_view source) {
    MaterialDocument definitions;
    std::string problem;
    const bool read = ReadMaterialDocument(document, definitions, problem);
    // What was read before a fault is built, as the file asks; the fault is reported after it.
    for (const RenderTextureDefinition& texture : definitions.renderTextures)
        if (!AddRenderTexture(texture)) return false;
    // Stops at the first material that cannot be built; those added before it stay.
    for (const MaterialDefinition& material : definitions.materials)
        if (!AddMaterial(material, source)) return false;
    if (!read) LogError("[Render | Materials] {}: {}", source, problem);
    return read;
}

bool MaterialLibrary::AddRenderTexture(const RenderTextureDefinition& definition) {
    // Created before the name is looked up, so a failure leaves an existing texture of that name
    // in place.
    std::shared_ptr<RenderTexture> target = RenderTexture::Create(*_context, definition.width, definition.height);
    if (!target) return false;
    // A new texture holds whatever the driver left there: start transparent.
    const GlApi& gl = _context->Gl();
    gl.BindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer());
    // Clearing obeys the write masks, so both are opened in case earlier drawing left them closed.
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(0, 0, 0, 0);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    for (auto& [n, t] : _renderTextures)
        if (n == definition.name) {
            t = std::move(target);
            return true;
        }
    _renderTextures.emplace_back(definition.name, std::move(target));
    return true;
}

bool MaterialLibrary::AddMaterial(const MaterialDefinition& definition, std::string_view source) {
    auto fail = [&](std::string_view what) {
        LogError("[Render | Materials] {}: material '{}': {}", source, definition.name, what);
        return false;
    };
    const Shader* shader = _shaders->ByName(definition.shader);
    if (shader == nullptr) return fail("unknown shader '" + definition.shader + "'");

    // Stays local until the last step, so a definition that fails on a texture leaves the material
    // already stored under that name as it was.
    auto material = std::make_shared<Material>(shader, definition.name);
    if (IsSoft(shader, *_shaders)) {
        // Uniforms keep their last value per program: every soft material sets its own.
        material->SetFloat("_Gloss", 0);
        material->SetFloat("_Rim", 0);
    }
    // The file's values come after the soft defaults so that they win. Order counts among them
    // too: a "_Color" under "colors" overrides "color".
    if (definition.color) material->SetMainColor(*definition.color);
    if (definition.blend) material->SetBlend(*definition.blend);
    for (const auto& [property, value] : definition.floats) material->SetFloat(property, value);
    for (const auto& [property, colour] : definition.colors) material->SetColor(property, colour);
    for (const auto& [property, vector] : definition.vectors) material->SetVector(property, vector);
    // The variant depends on the final gloss and rim, so it is picked after the file's values are
    // in. With "_Gloss": 0.1 and no "_Rim", SoftVariant gets 0.1 and 0. SetShader swaps the
    // program and keeps the properties.
    if (IsSoft(shader, *_shaders))
        material->SetShader(_shaders->SoftVariant(shader, material->GetFloat("_Gloss").value_or(0),
                                                  material->GetFloat("_Rim").value_or(0)));
    for (const auto& [property, name] : definition.textures) {
        // Finds this document's textures, which Load has already added, and those of earlier
        // loads.
        const std::shared_ptr<RenderTexture> target = FindRenderTexture(name);
        if (!target) return fail("texture '" + property + "' must name a render texture defined before it");
        material->SetTexture(property, target->ColorTexture());
    }
    for (auto& [n, m] : _materials)
        if (n == definition.name) {
            // Renderers holding the old one keep it; the colour profiles reach the new one.
            m = std::move(material);
            return true;
        }
    _materials.emplace_back(definition.name, std::move(material));
    return true;
}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) const {
    for (const auto& [n, m] : _materials)
        if (n == name) return m;
    // Inserting tells whether the name is new, so a caller asking every frame logs one line. Names
    // are not taken out again, so one that was reported stays quiet.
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
    // Taken before the pointer is moved into the list; the move empties `material` but leaves the
    // object where it is, so the reference stays good.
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
    // Uses Get so that a missing material is not logged. The change is made in the shared object,
    // so all its holders see it, and a property it lacks is added.
    Material* m = Get(material);
    if (m == nullptr) return false;
    m->SetColor(property, color);
    return true;
}

}  // namespace engine
