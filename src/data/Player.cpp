/*
 * Moves the attached records between memory and the preference store, in the order they were
 * added. Saving writes the text of each record and then flushes once; loading hands each record
 * its text and keeps a copy of whatever it could not fully use. Records must have distinct ids,
 * since the id is the key.
 */
#include "data/Player.h"

#include "engine/system/PreferenceStore.h"

#include <fmt/format.h>

namespace Vantorel {

void Player::Save() {
    engine::PreferenceStore& store = engine::Preferences();
    for (const auto& record : _datastores) {
        // SaveTo appends, so without this a record's text would begin with the one before it.
        _saveText.clear();
        record->SaveTo(_saveText);
        store.SetString(record->GetId(), _saveText);
    }
    if (store.Flush()) {
        // Re-arms the log: fail, fail, succeed, fail gives two lines, not three.
        _saveFailureReported = false;
        return;
    }
    // A store that cannot be written fails every save of the session: one line says so.
    if (!_saveFailureReported)
        engine::LogError(
            "[Player | Save] The preference store did not commit the records; until a save succeeds, "
            "failed saves are not logged again");
    _saveFailureReported = true;
}

void Player::Load() {
    engine::PreferenceStore& store = engine::Preferences();
    std::string lost;
    for (const auto& record : _datastores) {
        const std::string id(record->GetId());
        // Only a key missing from a store that lost values is reported; on an undamaged store a
        // missing key simply means nothing was saved. Two lost records read "'__BANK_DS__',
        // 'jds'".
        if (store.LostValues() && !store.HasKey(id)) lost += (lost.empty() ? "'" : ", '") + id + "'";
        const std::string text = store.GetString(id);
        const LoadResult result = record->Load(text);
        if (!result.Lossy()) continue;
        // The next save writes what the record made of the text: the text goes aside first.
        const std::optional<std::string> copy = store.KeepDamagedValue(id, text);
        const std::string kept =
            copy ? "the saved text is kept in " + *copy : "no copy of the saved text could be kept";
        if (!result.valid)
            engine::LogError("[Player | Load] Record '{}' is not valid; keeping defaults: {}; {}", id, result.reason,
                             kept);
        else
            engine::LogWarning("[Player | Load] Record '{}' repaired: {}; {}", id, result.reason, kept);
    }
    if (!lost.empty())
        engine::LogError(
            "[Player | Load] Records {} were not among the preferences salvaged from the damaged store; "
            "they start from their defaults",
            lost);
}

void Player::Reset() {
    for (const auto& record : _datastores) record->Reset();
}

std::string Player::GetRawDataStoreSaveString() const {
    std::string dump;
    for (const auto& record : _datastores) dump += fmt::format("{0} {1} {2}", record->GetId(), record->Save(), "\n");
    return dump;
}

}  // namespace Vantorel
