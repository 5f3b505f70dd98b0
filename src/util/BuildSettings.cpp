#include "util/BuildSettings.h"

#include "engine/core/AssetRoot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/system/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <set>

namespace util {
namespace {

struct Settings {
    bool loaded = false;
    nlohmann::json values = nlohmann::json::object();
    std::set<std::string, std::less<>> reportedMissing;
};

Settings& State() {
    static Settings settings;
    return settings;
}

void Load(Settings& settings) {
    settings.loaded = true;
    settings.values = nlohmann::json::object();
    const engine::Engine* engine = engine::Engine::Current();
    const std::string root = engine && !engine->AssetRoot().empty() ? engine->AssetRoot() : engine::DefaultAssetRoot();
    const auto path = std::filesystem::path(root) / "config" / "build.json";
    const auto text = engine::ReadTextFile(path);
    if (!text) {
        engine::LogError("[BuildSettings | Load] Missing {}", path.string());
        return;
    }
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_object()) {
        engine::LogError("[BuildSettings | Load] {} is not a JSON object", path.string());
        return;
    }
    settings.values = std::move(parsed);
}

}  // namespace

std::string BuildSetting(std::string_view key) {
    Settings& settings = State();
    if (!settings.loaded) Load(settings);
    const auto it = settings.values.find(key);
    if (it != settings.values.end() && it->is_string()) return it->get<std::string>();
    if (settings.reportedMissing.insert(std::string(key)).second)
        engine::LogWarning("[BuildSettings | Get] No build setting '{}'", key);
    return {};
}

void ReloadBuildSettings() { State() = Settings{}; }

}  // namespace util
