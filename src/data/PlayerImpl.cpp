/*
 * Creates the game's player on first use and gives it its records.
 */
#include "data/PlayerImpl.h"

#include "data/permissions/PermissionDatastore.h"
#include "data/Bank.h"
#include "data/JsonDatastore.h"
#include "data/PreferencesDataStore.h"
#include "data/ProgressDataStore.h"
#include "data/abtest/ABTestDataStore.h"

#include <memory>

PlayerImpl* PlayerImpl::CurrentPlayer() {
    if (Player::CurrentPlayer() == nullptr) {
        auto created = std::unique_ptr<PlayerImpl>(new PlayerImpl());
        PlayerImpl* player = created.get();
        // Made current before loading, so that a record asking for the current player during its
        // Load gets this one instead of starting a second creation.
        SetCurrentPlayer(std::move(created));
        player->Load();
    }
    // Only this function makes a current player, so it is always a PlayerImpl.
    return static_cast<PlayerImpl*>(Player::CurrentPlayer());
}

// The order here is the order in which records are saved, loaded and reset. Add attaches one
// record per type and returns the existing one for a repeat.
PlayerImpl::PlayerImpl() {
    Add(std::make_unique<Vantorel::Bank>());
    Add(std::make_unique<ProgressDataStore>());
    Add(std::make_unique<Vantorel::ABTestDataStore>());
    Add(std::make_unique<Vantorel::PermissionDatastore>());
    Add(std::make_unique<PreferencesDataStore>());
    Add(std::make_unique<Vantorel::JsonDatastore>());
}

void PlayerImpl::SetMopubBackfill(bool enabled) {
    _mopubBackfill = enabled;
    Save();
}

void PlayerImpl::SetMopubTestAds(bool enabled) {
    _mopubTestAds = enabled;
    Save();
}
