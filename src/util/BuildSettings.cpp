/*
 * Answers build setting lookups from two layers: overrides held in memory, then the values of
 * config/build.json, read on first need. Both live in function-local statics without a lock, so
 * calls must not overlap across threads. ReloadBuildSettings drops the file's values but keeps the
 * overrides, while UseBuildSettingsFrom drops both and changes the root.
 */
#include "util/BuildSettings.h"

#include "engine/core/AssetRoot.h"
#include "engine/core/BoundedJson.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/system/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <map>
#include <set>

namespace util {
namespace {

// The file's layer and its bookkeeping. values stays a JSON object even when loading fails, so
// lookups then simply find nothing.
struct Settings {
    std::string assetRoot;  // empty: the engine's, or the build's
    bool loaded = false;
    nlohmann::json values = nlohmann::json::object();
    std::set<std::string, std::less<>> reportedMissing;
};

// The transparent std::less<> lets find take a string_view without building a string.
std::map<std::string, std::string, std::less<>>& Overrides() {
    static std::map<std::string, std::string, std::less<>> overrides;
    return overrides;
}

Settings& State() {
    static Settings settings;
    return settings;
}

void Load(Settings& settings) {
    // Set before reading, so a missing or malformed file is tried and logged once, not at each
    // lookup. A reload allows another try.
    settings.loaded = true;
    settings.values = nlohmann::json::object();
    const engine::Engine* engine = engine::Engine::Current();
    // An explicit root wins, then a non-empty one from the current engine, then the default. The
    // choice is made at load time, so an engine created later has no effect until a reload.
    const std::string root = !settings.assetRoot.empty()                ? settings.assetRoot
                             : engine && !engine->AssetRoot().empty() ? engine->AssetRoot()
                                                                       : engine::DefaultAssetRoot();
    const auto path = std::filesystem::path(root) / "config" / "build.json";
    const auto text = engine::ReadTextFile(path, engine::kConfigJsonLimits.maxBytes);
    if (!text) {
        engine::LogError("[BuildSettings | Load] Missing {}", path.string());
        return;
    }
    std::string problem;
    auto parsed = engine::ParseBoundedJson(*text, engine::kConfigJsonLimits, problem);
    if (!parsed || !parsed->is_object()) {
        engine::LogError("[BuildSettings | Load] {} is not a JSON object{}{}", path.string(),
                         problem.empty() ? "" : ": ", problem);
        return;
    }
    settings.values = std::move(*parsed);
}

}  // namespace

std::string BuildSetting(std::string_view key) {
    if (const auto it = Overrides().find(key); it != Overrides().end()) return it->second;
    Settings& settings = State();
    if (!settings.loaded) Load(settings);
    const auto it = settings.values.find(key);
    if (it != settings.values.end() && it->is_string()) return it->get<std::string>();
    // Numbers and flags read as they are written, as an override of them stores them.
    if (it != settings.values.end() && (it->is_number() || it->is_boolean())) return it->dump();
    // insert reports true only for a new key, so each missing key is warned about once until the
    // settings are reset. Null, array and object values also end up here and yield an empty
    // string.
    if (settings.reportedMissing.insert(std::string(key)).second)
        engine::LogWarning("[BuildSettings | Get] No build setting '{}'", key);
    return {};
}

// Copies the root out of the old state before replacing it. loaded is false again, so the next
// lookup that needs the file reads it.
void ReloadBuildSettings() { State() = Settings{.assetRoot = State().assetRoot}; }

void UseBuildSettingsFrom(std::string assetRoot) {
    State() = Settings{.assetRoot = std::move(assetRoot)};
    Overrides().clear();
}

bool OverrideBuildSetting(std::string_view key, std::string_view value, std::string& problem) {
    Settings& settings = State();
    if (!settings.loaded) Load(settings);
    const auto it = settings.values.find(key);
    // Only keys present in the file can be overridden, and the file's value, not an earlier
    // override, decides the kind. Keys starting with an underscore are refused even if present.
    if (it == settings.values.end() || key.starts_with('_')) {
        problem = fmt::format("'{}' is not a build setting", key);
        return false;
    }
    nlohmann::json replacement = std::string(value);
    if (!it->is_string()) {
        // Numbers and flags are read as JSON, so "30" and "true" keep their kind.
        replacement = nlohmann::json::parse(value, nullptr, false);
        // A whole number may replace a fraction but not the reverse: 1.5 accepts 2, while 30
        // refuses 2.5. Text that does not parse has no kind and is refused, as is any override of
        // a null, array or object.
        const bool sameKind = (it->is_boolean() && replacement.is_boolean()) ||
                              (it->is_number_integer() && replacement.is_number_integer()) ||
                              (it->is_number_float() && replacement.is_number());
        if (!sameKind) {
            problem = fmt::format("'{}' takes {}, not '{}'", key, it->is_boolean() ? "true or false"
                                                                   : it->is_number_integer() ? "a whole number"
                                                                                             : "a number",
                                  value);
            return false;
        }
    }
    // Stores the parsed value written out again, so " 30 " becomes "30", the form a lookup of the
    // file's own value gives.
    SetBuildSetting(key, it->is_string() ? replacement.get<std::string>() : replacement.dump());
    return true;
}

// Checks neither key nor kind, so it can also supply settings the file lacks. A later call for the
// same key replaces the value.
void SetBuildSetting(std::string_view key, std::string_view value) {
    Overrides().insert_or_assign(std::string(key), std::string(value));
}

void ClearBuildSettingOverrides() { Overrides().clear(); }

}  // namespace util
