#include "engine/render/QualitySettings.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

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
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("levels") || !root["levels"].is_array() ||
        root["levels"].empty()) {
        LogWarning("[Render | QualitySettings] the quality file has no list of levels; kept as it was");
        return false;
    }
    auto number = [](const nlohmann::json& object, const char* key, double fallback) {
        const auto it = object.find(key);
        return it != object.end() && it->is_number() ? it->get<double>() : fallback;
    };
    std::vector<QualityLevel> levels;
    for (const nlohmann::json& entry : root["levels"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) continue;
        QualityLevel level;
        level.name = entry["name"].get<std::string>();
        level.renderScale = std::clamp(static_cast<float>(number(entry, "renderScale", 1)), 0.1f, 1.0f);
        level.paintTextureSize = std::clamp(static_cast<int>(number(entry, "paintTextureSize", 512)), 16, 4096);
        level.particleBudget = std::max(0, static_cast<int>(number(entry, "particleBudget", 4096)));
        level.msaaSamples = std::clamp(static_cast<int>(number(entry, "msaaSamples", 0)), 0, 16);
        levels.push_back(std::move(level));
    }
    if (levels.empty()) {
        LogWarning("[Render | QualitySettings] no level in the quality file has a name; kept as it was");
        return false;
    }
    _levels = std::move(levels);
    auto setting = [&root](const char* key) {
        return root.contains(key) && root[key].is_string() ? root[key].get<std::string>() : std::string();
    };
    _default = setting("default");
    _softwareDefault = setting("softwareDefault");
    if (const std::string paint = setting("paintTexture"); !paint.empty()) _paintTexture = paint;
    _current = std::max(0, Index(_default));
    ++_version;
    return true;
}

std::vector<std::string> QualitySettings::Names() const {
    std::vector<std::string> names;
    names.reserve(_levels.size());
    for (const QualityLevel& level : _levels) names.push_back(level.name);
    return names;
}

int QualitySettings::Index(std::string_view name) const {
    for (std::size_t i = 0; i < _levels.size(); ++i)
        if (_levels[i].name == name) return static_cast<int>(i);
    return -1;
}

bool QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    if (index < 0 || index >= static_cast<int>(_levels.size())) return false;
    if (index != _current) {
        _current = index;
        ++_version;
    }
    return true;
}

bool QualitySettings::SetQualityLevel(std::string_view name) { return SetQualityLevel(Index(name)); }

bool QualitySettings::IsSoftwareRenderer(std::string_view description) {
    for (const std::string_view name : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
        if (description.find(name) != std::string_view::npos) return true;
    return false;
}

int QualitySettings::DefaultIndex(std::string_view rendererDescription) const {
    if (IsSoftwareRenderer(rendererDescription))
        if (const int software = Index(_softwareDefault); software >= 0) return software;
    return std::max(0, Index(_default));
}

}  // namespace engine
