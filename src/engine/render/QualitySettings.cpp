/*
 * Holds the list of quality levels, the index of the current one and a version that rises when
 * either may have changed. LoadText parses and checks a JSON file into a separate list and
 * replaces the old levels once at least one entry is usable, so a failed load changes nothing.
 * Levels can then be chosen by index or name, and DefaultIndex suggests a starting level from the
 * renderer's description.
 */
#include "engine/render/QualitySettings.h"

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {

// Starting with one level means the list is never empty, which the fallbacks to index 0 rely on; a
// load keeps this by refusing an empty list.
QualitySettings::QualitySettings() { _levels.push_back({.name = "Default"}); }

bool QualitySettings::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        LogWarning("[Render | QualitySettings] cannot read {}; one level at full cost", path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return LoadText(text.str());
}

bool QualitySettings::LoadText(std::string_view text) {
    std::string problem;
    const std::optional<nlohmann::json> parsed = ParseBoundedJson(text, kConfigJsonLimits, problem);
    // The order of tests matters: indexing a const JSON object with a missing key is undefined, so
    // contains comes before each lookup.
    if (!parsed || !parsed->is_object() || !parsed->contains("levels") || !(*parsed)["levels"].is_array() ||
        (*parsed)["levels"].empty()) {
        LogWarning("[Render | QualitySettings] the quality file has no list of levels{}{}; kept as it was",
                   problem.empty() ? "" : ": ", problem);
        return false;
    }
    const nlohmann::json& root = *parsed;
    // Range-checked as a double first: casting a huge number to int is undefined.
    auto number = [](const nlohmann::json& object, const char* key, double fallback, double low, double high) {
        const auto it = object.find(key);
        // A missing key or a value that is not a number takes the fallback; a number out of range
        // moves to the nearest limit, so a renderScale of 3 becomes 1.
        const double value = it != object.end() && it->is_number() ? it->get<double>() : fallback;
        return std::clamp(value, low, high);
    };
    std::vector<QualityLevel> levels;
    for (const nlohmann::json& entry : root["levels"]) {
        // An entry without a text name is skipped without a log line, and the others still load.
        // Indices therefore count the accepted entries, not their places in the file.
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) continue;
        QualityLevel level;
        level.name = entry["name"].get<std::string>();
        level.renderScale = static_cast<float>(number(entry, "renderScale", 1, 0.1, 1.0));
        level.paintTextureSize = static_cast<int>(number(entry, "paintTextureSize", 512, 16, 4096));
        level.particleBudget = static_cast<int>(number(entry, "particleBudget", 4096, 0, 1 << 20));
        level.msaaSamples = static_cast<int>(number(entry, "msaaSamples", 0, 0, 16));
        levels.push_back(std::move(level));
    }
    if (levels.empty()) {
        LogWarning("[Render | QualitySettings] no level in the quality file has a name; kept as it was");
        return false;
    }
    _levels = std::move(levels);
    auto setting = [&root](const char* key) {
        // A missing or non-text setting comes back as an empty string.
        return root.contains(key) && root[key].is_string() ? root[key].get<std::string>() : std::string();
    };
    _default = setting("default");
    _softwareDefault = setting("softwareDefault");
    // Unlike the two defaults, which are replaced even by an empty string, the paint texture keeps
    // its earlier value when the file gives none.
    if (const std::string paint = setting("paintTexture"); !paint.empty()) _paintTexture = paint;
    // Index returns -1 for an unknown name, which becomes the first level. Loading thus also drops
    // any level chosen before.
    _current = std::max(0, Index(_default));
    // Raised even if the index is unchanged, because the level behind it may hold new values.
    ++_version;
    return true;
}

std::vector<std::string> QualitySettings::Names() const {
    std::vector<std::string> names;
    names.reserve(_levels.size());
    for (const QualityLevel& level : _levels) names.push_back(level.name);
    return names;
}

// With duplicate names the first level wins; the later ones can be reached by index alone.
int QualitySettings::Index(std::string_view name) const {
    for (std::size_t i = 0; i < _levels.size(); ++i)
        if (_levels[i].name == name) return static_cast<int>(i);
    return -1;
}

bool QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    if (index < 0 || index >= static_cast<int>(_levels.size())) return false;
    // Choosing the current level again succeeds without raising the version, so whoever watches it
    // has nothing to redo.
    if (index != _current) {
        _current = index;
        ++_version;
    }
    return true;
}

// An unknown name arrives as -1 and is refused by the range check, leaving the current level
// alone.
bool QualitySettings::SetQualityLevel(std::string_view name) { return SetQualityLevel(Index(name)); }

bool QualitySettings::IsSoftwareRenderer(std::string_view description) {
    // Names of software rasterizers, matched anywhere in the description and with case respected.
    for (const std::string_view name : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
        if (description.find(name) != std::string_view::npos) return true;
    return false;
}

int QualitySettings::DefaultIndex(std::string_view rendererDescription) const {
    // If the software default names no loaded level, the ordinary default applies, and after that
    // the first level. This returns an index without selecting it.
    if (IsSoftwareRenderer(rendererDescription))
        if (const int software = Index(_softwareDefault); software >= 0) return software;
    return std::max(0, Index(_default));
}

}  // namespace engine
