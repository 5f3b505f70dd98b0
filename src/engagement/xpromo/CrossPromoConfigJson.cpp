// The promotion list as a template writes it: one object per game, keyed by field name.
#include "engagement/xpromo/CrossPromoPanelManager.h"

#include "engine/core/SpareBuffers.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace Vantorel {
namespace {

using Config = CrossPromoPanelManager::CrossPromoConfig;

bool ReadText(const nlohmann::json& value, std::string& out) {
    if (!value.is_string()) return false;
    out.assign(value.get_ref<const std::string&>());  // into the room `out` has
    return true;
}

constexpr std::pair<const char*, std::string Config::*> kTexts[] = {
    {"_gameName", &Config::_gameName},
    {"_video", &Config::_video},
    {"_androidPackgeName", &Config::_androidPackgeName},
    {"_iosUrlScheme", &Config::_iosUrlScheme},
    {"_iosStoreIdentifier", &Config::_iosStoreIdentifier},
    {"_androidStoreURL", &Config::_androidStoreURL},
    {"_iosStoreURL", &Config::_iosStoreURL},
    {"_context", &Config::_context},
    {"_fromGame", &Config::_fromGame},
    {"_toGame", &Config::_toGame},
    {"_creativeId", &Config::_creativeId},
    {"_deepLink", &Config::_deepLink},
};

// As a new config, its strings keeping their room.
void Reset(Config& config) {
    for (const auto& text : kTexts) (config.*(text.second)).clear();
    config._conditions._condition = CrossPromoPanelManager::DisplayCondition{}._condition;
    config._conditions._metaData.clear();
    config._shown = false;
}

bool ReadCondition(const nlohmann::json& value, CrossPromoPanelManager::DisplayCondition& out) {
    if (!value.is_object()) return false;
    for (const auto& [key, member] : value.items()) {
        if (key == "_condition") {
            if (!member.is_number_integer()) return false;
            const auto n = member.get<std::int64_t>();
            if (n < 0 || n > static_cast<std::int64_t>(CrossPromoPanelManager::eCondition::MaxLevel)) return false;
            out._condition = static_cast<CrossPromoPanelManager::eCondition>(n);
        } else if (key == "_metaData") {
            if (!ReadText(member, out._metaData)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool ReadConfig(const nlohmann::json& value, Config& config) {
    if (!value.is_object()) return false;
    for (const auto& [key, member] : value.items()) {
        if (key == "_conditions") {
            if (!ReadCondition(member, config._conditions)) return false;
            continue;
        }
        if (key == "_shown") {
            if (!member.is_boolean()) return false;
            config._shown = member.get<bool>();
            continue;
        }
        const std::string& name = key;  // a structured binding cannot be captured before clang 16
        const auto text = std::find_if(std::begin(kTexts), std::end(kTexts), [&](const auto& t) { return name == t.first; });
        if (text == std::end(kTexts) || !ReadText(member, config.*(text->second))) {
            engine::LogError("[CrossPromoPanelManager | ReadConfigs] '{}' is not a promotion field of text", key);
            return false;
        }
    }
    return true;
}

}  // namespace

void CrossPromoPanelManager::KeepConfigs(std::vector<CrossPromoConfig>&& configs) {
    if (configs.capacity() == 0) return;  // nothing to pass on
    engine::SpareBuffers<ConfigList>::Keep({std::move(configs)});
}

bool CrossPromoPanelManager::ReadConfigs(const nlohmann::json& value, std::vector<CrossPromoConfig>& configs) {
    if (!value.is_array()) return false;
    // Read into the list of a panel that went (its configs reset, their strings' room kept):
    // the menu's panel is made anew each time the menu shows. All or nothing, as before.
    std::vector<CrossPromoConfig> read = std::move(engine::SpareBuffers<ConfigList>::Take().configs);
    read.resize(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        Reset(read[i]);
        if (!ReadConfig(value[i], read[i])) {
            KeepConfigs(std::move(read));
            return false;
        }
    }
    std::swap(configs, read);
    KeepConfigs(std::move(read));
    return true;
}

}  // namespace Vantorel
