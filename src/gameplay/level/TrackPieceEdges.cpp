/*
 * Gets the two edge labels of a track piece from its template's JSON and pairs them with the
 * piece's index in its set. Both public readers go through one shared function and differ in the
 * component type and field names they pass. That function loads the tree, finds the component on
 * the root or in a base template, and checks the labels. A problem at any stage gives an empty
 * result, not a partly filled one.
 */
#include "gameplay/level/TrackPieceEdges.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace {

constexpr std::string_view kAssetPrefix = "asset:";

// The "fields" of the root's first component of `type`, following "template" bases (whose
// components come first). Null when there is none.
const nlohmann::json* FindRootComponentFields(engine::TemplateLibrary& templates, const nlohmann::json& tree,
                                              std::string_view type, int depth) {
    // The depth limit ends the recursion when templates name each other as bases in a circle.
    if (!tree.is_object() || depth > 8) return nullptr;
    // The base is searched first, so its component wins over one of the same type listed in this
    // file. If the base cannot be loaded or has no such component, the search goes on with this
    // file's own list.
    if (const auto base = tree.find("template"); base != tree.end() && base->is_string()) {
        const std::string& text = base->get_ref<const std::string&>();
        // Only a base with this prefix is followed: "asset:a/b" loads "a/b".
        if (text.starts_with(kAssetPrefix))
            if (const nlohmann::json* baseTree = templates.Load(std::string_view(text).substr(kAssetPrefix.size())))
                if (const nlohmann::json* fields = FindRootComponentFields(templates, *baseTree, type, depth + 1)) return fields;
    }
    const auto components = tree.find("components");
    if (components == tree.end() || !components->is_array()) return nullptr;
    // Stands for a component without usable fields, so that the caller can tell it from a missing
    // component; both labels then read as Index0. It is static because a pointer to it is
    // returned.
    static const nlohmann::json kNoFields = nlohmann::json::object();
    for (const auto& component : *components) {
        // In nlohmann::json, find on a value that is not an object gives end(), so the lookup may
        // come before the is_object test.
        const auto t = component.find("type");
        if (!component.is_object() || t == component.end() || !t->is_string() || *t != type) continue;
        const auto fields = component.find("fields");
        return fields != component.end() && fields->is_object() ? &*fields : &kNoFields;
    }
    return nullptr;
}

// A label field; absent reads as Index0 (the component's default).
std::optional<ConnectionIndex> ReadLabel(const nlohmann::json& fields, const char* name) {
    const auto it = fields.find(name);
    if (it == fields.end()) return ConnectionIndex::Index0;
    // The JSON type has to be an integer: 1.0 and "1" are both rejected.
    if (!it->is_number_integer()) return std::nullopt;
    // Read in 64 bits so that a value such as 4294967297 fails the range check instead of wrapping
    // to 1.
    const auto value = it->get<std::int64_t>();
    if (value < 0 || value > 2) return std::nullopt;
    return static_cast<ConnectionIndex>(value);
}

template <class Edges>
std::optional<Edges> ReadEdges(engine::TemplateLibrary& templates, const engine::TemplateRef& ref, std::int32_t index,
                               const char* type, const char* firstField, const char* secondField) {
    // An empty reference has no path to name in the log, so the message gives its index in the
    // set.
    if (ref.Empty()) {
        engine::LogError("[LevelManager | BuildTrack] entry {} of the {} set is empty; left out", index, type);
        return std::nullopt;
    }
    const nlohmann::json* tree = templates.Load(ref.path);  // logs the file and its problem
    if (!tree) return std::nullopt;
    const nlohmann::json* fields = FindRootComponentFields(templates, *tree, type, 0);
    if (!fields) {
        engine::LogError("[LevelManager | BuildTrack] {}: no {} on the root; left out of the track set",
                         engine::TemplateFilePath(ref.path), type);
        return std::nullopt;
    }
    // Both labels are read before either is checked, so two bad labels still give one log line.
    const auto first = ReadLabel(*fields, firstField), second = ReadLabel(*fields, secondField);
    if (!first || !second) {
        engine::LogError("[LevelManager | BuildTrack] {}: {} edge labels must be integers 0 to 2; left out of the track set",
                         engine::TemplateFilePath(ref.path), type);
        return std::nullopt;
    }
    // Fills the struct by position, so the first field must be the label declared first: bottom
    // for a module, left for a connector.
    return Edges{index, *first, *second};
}

}  // namespace

std::optional<ModuleEdges> ReadModuleEdges(engine::TemplateLibrary& templates, const engine::TemplateRef& ref,
                                           std::int32_t templateIndex) {
    return ReadEdges<ModuleEdges>(templates, ref, templateIndex, "TrackModuleConnector", "_bottomEdgeConnectionIndex",
                                  "_rightEdgeConnectionIndex");
}

std::optional<ConnectorEdges> ReadConnectorEdges(engine::TemplateLibrary& templates, const engine::TemplateRef& ref,
                                                 std::int32_t templateIndex) {
    return ReadEdges<ConnectorEdges>(templates, ref, templateIndex, "TrackConnector", "_leftEdgeConnectionIndex",
                                     "_rightEdgeConnectionIndex");
}
