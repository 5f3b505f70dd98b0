// The promotion list as a template writes it: one object per game, keyed by field name.
#include "engagement/xpromo/CrossPromoPanelManager.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace Vantorel {
namespace {

using Config = CrossPromoPanelManager::CrossPromoConfig;

bool ReadText(const nlohmann::json& value, std::string& out) {
    if (!value.is_string()) return false;
    out = value.get<std::string>();
    return true;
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
    static const std::pair<const char*, std::string Config::*> kTexts[] = {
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

bool CrossPromoPanelManager::ReadConfigs(const nlohmann::json& value, std::vector<CrossPromoConfig>& configs) {
    if (!value.is_array()) return false;
    std::vector<CrossPromoConfig> read(value.size());
    for (std::size_t i = 0; i < value.size(); ++i)
        if (!ReadConfig(value[i], read[i])) return false;
    configs = std::move(read);
    return true;
}

}  // namespace Vantorel
