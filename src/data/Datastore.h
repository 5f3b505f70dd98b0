#pragma once
// Base of a persisted player record: one string under a fixed key of the preference store.
// Header-only on purpose: the consent store derives from it from a lower library.
#include <string>
#include <utility>

namespace Vantorel {

class Player;

// What a Load made of its text. A record that is not valid keeps the state it had and says why.
struct LoadResult {
    bool valid = true;
    std::string reason;

    static LoadResult Valid() { return {}; }
    static LoadResult Invalid(std::string why) { return {false, std::move(why)}; }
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
    virtual std::string GetId() const = 0;
    // The record's whole state as one string.
    virtual std::string Save() const = 0;
    virtual void Reset() = 0;
    // Restores from what Save produced; the empty string means nothing was saved.
    // All or nothing: an invalid text leaves the record as it was.
    virtual LoadResult Load(const std::string& data) = 0;

protected:
    Datastore() = default;

private:
    Player* _owner = nullptr;
};

}  // namespace Vantorel
