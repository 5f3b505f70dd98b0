#pragma once
// The player: owns its records in registration order and persists each under its key in
// the engine's preference store.
#include "data/Datastore.h"
#include "engine/core/Log.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantorel {

class Player {
public:
    virtual ~Player() = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The current player, or nullptr until the game has created one.
    static Player* CurrentPlayer() { return _instance.get(); }
    // Ends the current player without saving; the next CurrentPlayer() of the game makes a
    // fresh one. For tests and shutdown.
    static void DestroyCurrentPlayer() { _instance.reset(); }

    // Attaches `comp` unless a record that is a T is attached already; returns the one in use.
    template <class T>
    T* Add(std::unique_ptr<T> comp);
    // The first attached record that is a T, or nullptr.
    template <class T>
    T* Get() const;

    // Writes every record under its key and commits them in one transaction. A run of failed
    // commits is logged once.
    virtual void Save();
    // Loads every record from its key. A record that could not use all of its text (not valid,
    // or repaired member by member) has the text kept aside by the store, with one log line.
    virtual void Load();
    virtual void Reset();

    // Diagnostics: "<id> <saved string> \n" per record.
    std::string GetRawDataStoreSaveString() const;

protected:
    Player() = default;
    // Makes `player` the current one, replacing any earlier player.
    static void SetCurrentPlayer(std::unique_ptr<Player> player) { _instance = std::move(player); }

private:
    std::vector<std::unique_ptr<Datastore>> _datastores;
    bool _saveFailureReported = false;
    std::string _saveText;  // each record's text on its way to the store, kept from save to save
    static inline std::unique_ptr<Player> _instance;
};

template <class T>
T* Player::Add(std::unique_ptr<T> comp) {
    if (T* existing = Get<T>()) {
        engine::LogWarning("Component already registered!");
        return existing;
    }
    T* added = comp.get();
    _datastores.push_back(std::move(comp));
    added->OnAttached(this);
    return added;
}

template <class T>
T* Player::Get() const {
    for (const auto& record : _datastores)
        if (auto* match = dynamic_cast<T*>(record.get())) return match;
    return nullptr;
}

}  // namespace Vantorel
