#pragma once
// Base of a persisted player record: one string under a fixed key of the preference store.
// Header-only on purpose: the consent store derives from it from a lower library.
#include <string>
#include <string_view>
#include <utility>

namespace Vantorel {

class Player;

// What a Load made of its text. A record that is not valid keeps the state it had and says
// why; a repaired one loaded what it could and says which members kept their defaults or
// were brought into range.
struct LoadResult {
    bool valid = true;
    std::string reason;
    bool repaired = false;

    static LoadResult Valid() { return {}; }
    static LoadResult Invalid(std::string why) { return {false, std::move(why), false}; }
    static LoadResult Repaired(std::string what) { return {true, std::move(what), true}; }
    // Whether the text holds anything that Save would not write back.
    bool Lossy() const { return !valid || repaired; }
};

class Datastore {
public:
    using LoadResult = Vantorel::LoadResult;  // so that records outside the namespace name it plainly

    virtual ~Datastore() = default;
    Datastore(const Datastore&) = delete;
    Datastore& operator=(const Datastore&) = delete;

    void OnAttached(Player* owner) { _owner = owner; }
    Player* GetOwner() const { return _owner; }

    // The record's fixed key in the preference store.
    virtual std::string_view GetId() const = 0;
    // Appends the record's whole state as one string to `out`; the player keeps `out` from
    // save to save, so a record writes into it rather than making a string of its own.
    virtual void SaveTo(std::string& out) const = 0;
    std::string Save() const {
        std::string text;
        SaveTo(text);
        return text;
    }
    virtual void Reset() = 0;
    // Restores from what Save produced; the empty string means nothing was saved. A member of
    // the wrong kind or out of range keeps its default (or its nearest valid value) and the
    // others load; a text with nothing usable leaves the record as it was.
    virtual LoadResult Load(const std::string& data) = 0;

protected:
    Datastore() = default;

private:
    Player* _owner = nullptr;
};

}  // namespace Vantorel
