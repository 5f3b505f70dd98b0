#include "data/PreferencesDataStore.h"

#include "data/Player.h"
#include "data/RecordJson.h"

#include <fmt/format.h>

void PreferencesDataStore::ToggleAudio() {
    _audioEnabled = !_audioEnabled;
    SaveOwner();
}

void PreferencesDataStore::ToggleHapticFeedback() {
    _hapticFeedbackEnabled = !_hapticFeedbackEnabled;
    SaveOwner();
}

void PreferencesDataStore::SaveOwner() const {
    if (Vantorel::Player* owner = GetOwner()) owner->Save();
}

std::string PreferencesDataStore::Save() const {
    return fmt::format(R"({{"hf":{},"ae":{}}})", _hapticFeedbackEnabled, _audioEnabled);
}

PreferencesDataStore::LoadResult PreferencesDataStore::Load(const std::string& data) {
    _hapticFeedbackEnabled = true;
    _audioEnabled = true;
    if (data.empty()) return LoadResult::Valid();

    std::string error;
    const auto json = Vantorel::RecordJson::ParseObject<nlohmann::json>(data, error);
    if (!json) return LoadResult::Invalid(error);
    const auto haptics = json->find("hf");
    const auto audio = json->find("ae");
    if (haptics != json->end() && !haptics->is_boolean()) return LoadResult::Invalid("\"hf\" is not a boolean");
    if (audio != json->end() && !audio->is_boolean()) return LoadResult::Invalid("\"ae\" is not a boolean");
    if (haptics != json->end()) _hapticFeedbackEnabled = haptics->get<bool>();
    if (audio != json->end()) _audioEnabled = audio->get<bool>();
    return LoadResult::Valid();
}
