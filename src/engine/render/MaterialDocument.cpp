/*
 * Turns parsed JSON into plain render texture and material definitions, checking types and ranges
 * on the way. ReadMaterialDocument checks the top-level keys, then reads the render textures and
 * after them the materials, handing each entry to its own reader. The first fault ends the
 * reading: the problem text is filled in and false is passed up. An entry is appended only once it
 * has been read completely, so a faulty one does not reach the output. Shader and texture names
 * are only stored here, not looked up.
 */
#include "engine/render/MaterialDocument.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace engine {
namespace {
using json = nlohmann::json;

// A finite number that fits a float.
bool ReadFloat(const json& value, float& out) {
    if (!value.is_number()) return false;
    const double v = value.get<double>();
    // The range is tested on the double because converting a value outside float's range is
    // undefined: 1e39 is refused, float's maximum being about 3.4e38.
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(v);
    return true;
}

// [r, g, b] or [r, g, b, a] (or any 1 to 4 numbers for a vector); false for anything else.
bool ReadFloats(const json& value, std::array<float, 4>& out, std::size_t minCount) {
    // Elements past the end of the JSON array keep what the caller put in `out`: [2, 3] read into
    // zeros gives 2, 3, 0, 0. After a failure, elements read before the bad one are already
    // overwritten.
    if (!value.is_array() || value.size() < minCount || value.size() > 4) return false;
    for (std::size_t i = 0; i < value.size(); ++i)
        if (!ReadFloat(value[i], out[i])) return false;
    return true;
}

bool ReadColor(const json& value, Color& out) {
    // Alpha is preset to 1, so [1, 0, 0] becomes opaque red. The caller's colour is written only
    // on success.
    std::array<float, 4> v{0, 0, 0, 1};
    if (!ReadFloats(value, v, 3)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// Returns false every time, so a reader can set the message and leave in one statement.
bool Fail(std::string& problem, std::string what) {
    problem = std::move(what);
    return false;
}

bool ReadRenderTexture(const std::string& name, const json& definition, RenderTextureDefinition& out,
                       std::string& problem) {
    std::array<float, 4> size{};
    // A definition that is not an object gets the end iterator, and the condition below tests for
    // that before it dereferences anything.
    const auto it = definition.is_object() ? definition.find("size") : definition.end();
    if (!definition.is_object() || it == definition.end() || !ReadFloats(*it, size, 2) || size[0] < 1 || size[1] < 1 ||
        size[0] > kMaxRenderTextureSize || size[1] > kMaxRenderTextureSize)
        return Fail(problem, "render texture '" + name + "' needs \"size\": [width, height], each 1 to " +
                                 std::to_string(kMaxRenderTextureSize));
    // The cast drops fractions, so 512.9 becomes 512; the check above already keeps both sides
    // within 1 to kMaxRenderTextureSize.
    out = {name, static_cast<int>(size[0]), static_cast<int>(size[1])};
    return true;
}

bool ReadMaterial(const std::string& name, const json& definition, MaterialDefinition& out, std::string& problem) {
    const auto fail = [&](const std::string& what) { return Fail(problem, "material '" + name + "': " + what); };
    out.name = name;
    if (!definition.is_object()) return fail("expected an object");
    const auto shaderName = definition.find("shader");
    if (shaderName == definition.end() || !shaderName->is_string())
        return fail("needs \"shader\": a built-in shader's name");
    out.shader = shaderName->get<std::string>();
    for (const auto& [key, value] : definition.items()) {
        // Already read above; without this skip it would end up in the unknown key branch.
        if (key == "shader") continue;
        if (key == "color") {
            Color c;
            if (!ReadColor(value, c)) return fail("\"color\" must be [r, g, b] or [r, g, b, a]");
            out.color = c;
        } else if (key == "blend") {
            // A JSON value of another type compares unequal to both strings, so a number here also
            // gets the error message.
            if (value == "opaque")
                out.blend = BlendMode::Opaque;
            else if (value == "transparent")
                out.blend = BlendMode::Transparent;
            else
                return fail("\"blend\" must be \"opaque\" or \"transparent\"");
        } else if (key == "floats" && value.is_object()) {
            for (const auto& [property, f] : value.items()) {
                float number = 0;
                if (!ReadFloat(f, number)) return fail("float '" + property + "' must be a number");
                out.floats.emplace_back(property, number);
            }
        } else if (key == "colors" && value.is_object()) {
            for (const auto& [property, c] : value.items()) {
                Color colour;
                if (!ReadColor(c, colour)) return fail("colour '" + property + "' must be [r, g, b] or [r, g, b, a]");
                out.colors.emplace_back(property, colour);
            }
        } else if (key == "vectors" && value.is_object()) {
            for (const auto& [property, v] : value.items()) {
                std::array<float, 4> vector{};
                if (!ReadFloats(v, vector, 1)) return fail("vector '" + property + "' must be 1 to 4 numbers");
                out.vectors.emplace_back(property, vector);
            }
        } else if (key == "textures" && value.is_object()) {
            for (const auto& [property, t] : value.items()) {
                if (!t.is_string())
                    return fail("texture '" + property + "' must name a render texture defined before it");
                out.textures.emplace_back(property, t.get<std::string>());
            }
        } else {
            // Also reached by a group key whose value is not an object: "floats": [1] is reported
            // as unknown key 'floats'.
            return fail("unknown key '" + key + "'");
        }
    }
    return true;
}

}  // namespace

bool ReadMaterialDocument(const json& document, MaterialDocument& out, std::string& problem) {
    if (!document.is_object()) return Fail(problem, "expected an object with \"renderTextures\" and \"materials\"");
    // The keys are all checked before any entry is read, so an unknown one leaves `out` unchanged.
    for (const auto& [key, value] : document.items())
        if (key != "renderTextures" && key != "materials") return Fail(problem, "unknown key '" + key + "'");
    if (const auto it = document.find("renderTextures"); it != document.end()) {
        if (!it->is_object()) return Fail(problem, "\"renderTextures\" must be an object");
        for (const auto& [name, definition] : it->items()) {
            RenderTextureDefinition texture;
            if (!ReadRenderTexture(name, definition, texture, problem)) return false;
            out.renderTextures.push_back(std::move(texture));
        }
    }
    // Reached only when the render textures had no fault; otherwise no material is read.
    if (const auto it = document.find("materials"); it != document.end()) {
        if (!it->is_object()) return Fail(problem, "\"materials\" must be an object");
        for (const auto& [name, definition] : it->items()) {
            MaterialDefinition material;
            if (!ReadMaterial(name, definition, material, problem)) return false;
            out.materials.push_back(std::move(material));
        }
    }
    return true;
}

}  // namespace engine
