#pragma once
// The renderer's shared materials by name ("Track", "PaintBall", "SplatMask", ...) and the
// named render textures they sample ("Paint"), read from one JSON file under the asset root:
//
//   { "renderTextures": { "Paint": { "size": [1024, 1024] } },
//     "materials": {
//       "Track": { "shader": "SoftGround", "color": [0.95, 0.95, 1], "blend": "opaque",
//                  "floats": { "_Gloss": 0.1 }, "colors": { ... }, "vectors": { "_PaintRect": [..] },
//                  "textures": { "_PaintTex": "Paint" } } } }
//
// Every key but "shader" is optional; shaders are the built-in ones by name (BuiltinShaders.h).
// Templates name these materials (MeshRenderer "material"), cameras name the render textures
// ("targetTexture"); colour profiles change the materials while the game runs, and every
// renderer drawing one sees the change. Made with the renderer, so it always has a GL context.
#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class GraphicsContext;
class Material;
class RenderTexture;
class Shader;
struct BuiltinShaders;
struct MaterialDefinition;
struct RenderTextureDefinition;

class MaterialLibrary {
public:
    MaterialLibrary(const GraphicsContext& context, const BuiltinShaders& shaders);
    ~MaterialLibrary();
    MaterialLibrary(const MaterialLibrary&) = delete;
    MaterialLibrary& operator=(const MaterialLibrary&) = delete;

    // Adds what the file defines (a name already there is replaced). False, with one log line
    // naming the file and the problem, when it is missing, malformed, or larger or deeper than
    // kConfigJsonLimits; the entries read before the problem stay.
    bool LoadFile(const std::string& path);
    bool Load(const nlohmann::json& document, std::string_view source);

    // The shared material, or nullptr (logged once per name).
    std::shared_ptr<Material> Find(std::string_view name) const;
    // The same without the log line, for callers that expect a miss.
    Material* Get(std::string_view name) const;
    std::shared_ptr<RenderTexture> FindRenderTexture(std::string_view name) const;
    // A new material of that name (replacing one of the same name), for code-made materials.
    Material& Add(std::string name, const Shader* shader);
    // Sets a colour property of the named material; false (and nothing set) when there is none.
    bool SetColor(std::string_view material, std::string_view property, Color color);

    std::size_t MaterialCount() const { return _materials.size(); }
    std::size_t RenderTextureCount() const { return _renderTextures.size(); }

private:
    bool AddRenderTexture(const RenderTextureDefinition& definition);
    bool AddMaterial(const MaterialDefinition& definition, std::string_view source);

    const GraphicsContext* _context;
    const BuiltinShaders* _shaders;
    std::vector<std::pair<std::string, std::shared_ptr<Material>>> _materials;
    std::vector<std::pair<std::string, std::shared_ptr<RenderTexture>>> _renderTextures;
    mutable std::set<std::string, std::less<>> _reportedMissing;
};

}  // namespace engine
