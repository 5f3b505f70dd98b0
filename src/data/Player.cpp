#include "data/Player.h"

#include "engine/system/PreferenceStore.h"

#include <fmt/format.h>

namespace Vantorel {

void Player::Save() {
    engine::PreferenceStore& store = engine::Preferences();
    for (const auto& record : _datastores) store.SetString(record->GetId(), record->Save());
    if (!store.Flush()) engine::LogError("[Player | Save] The preference store did not commit the records");
}

void Player::Load() {
    const engine::PreferenceStore& store = engine::Preferences();
    for (const auto& record : _datastores) {
        const std::string id = record->GetId();
        const LoadResult result = record->Load(store.GetString(id));
        if (!result.valid)
            engine::LogError("[Player | Load] Record '{}' is not valid; keeping defaults: {}", id, result.reason);
    }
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
