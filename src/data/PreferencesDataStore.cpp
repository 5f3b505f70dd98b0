/*
 * Holds two on/off preferences, written as a small JSON object. A toggle flips the value in memory
 * and then saves the entire player through the owner.
 */
#include "data/PreferencesDataStore.h"

#include "data/Player.h"
#include "data/RecordJson.h"

#include <fmt/format.h>

#include <iterator>

void PreferencesDataStore::ToggleAudio() {
    _audioEnabled = !_audioEnabled;
    SaveOwner();
}

void PreferencesDataStore::ToggleHapticFeedback() {
    _hapticFeedbackEnabled = !_hapticFeedbackEnabled;
    SaveOwner();
}

void PreferencesDataStore::SaveOwner() const {
    // A record not attached to a player has no owner; its toggle then changes memory only.
    if (Vantorel::Player* owner = GetOwner()) owner->Save();
}

void PreferencesDataStore::SaveTo(std::string& out) const {
    // Doubled braces are fmt's escape for literal ones: with both on, the text is
    // {"hf":true,"ae":true}.
    fmt::format_to(std::back_inserter(out), R"({{"hf":{},"ae":{}}})", _hapticFeedbackEnabled, _audioEnabled);
}

PreferencesDataStore::LoadResult PreferencesDataStore::Load(const std::string& data) {
    // Starts from the defaults, so a member absent from the text ends up true rather than keeping
    // an earlier value.
    _hapticFeedbackEnabled = true;
    _audioEnabled = true;
    if (data.empty()) return LoadResult::Valid();

    Vantorel::RecordJson::Repairs repairs;
    std::string error;
    const auto json = Vantorel::RecordJson::ReadObject<nlohmann::json>(data, repairs, error);
    if (!json) return LoadResult::Invalid(error);
    // Pairs each key with its field so both get the same checks: "ae": 1 is noted as a repair and
    // audio stays true, while "hf" still loads.
    for (const auto& [key, field] : {std::pair{"hf", &PreferencesDataStore::_hapticFeedbackEnabled},
                                     std::pair{"ae", &PreferencesDataStore::_audioEnabled}}) {
        const auto it = json->find(key);
        if (it == json->end()) continue;
        if (it->is_boolean())
            this->*field = it->get<bool>();
        else
            repairs.Add(fmt::format("\"{}\" is {}, not a boolean; kept {}", key, Vantorel::RecordJson::Excerpt(*it),
                                    this->*field));
    }
    return repairs.Result();
}
