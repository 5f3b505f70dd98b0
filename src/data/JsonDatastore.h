#pragma once
// A free JSON bag that other parts read and write by key (the rate prompt's counters).
#include "data/Datastore.h"

#include <nlohmann/json.hpp>

namespace Vantorel {

class JsonDatastore final : public Datastore {
public:
    // The live value; callers change it in place and save the player.
    nlohmann::ordered_json& GetData() { return _json; }
    const nlohmann::ordered_json& GetData() const { return _json; }

    std::string_view GetId() const override { return "jds"; }
    // A bag that was never given a key saves as the empty string.
    void SaveTo(std::string& out) const override;
    void Reset() override { _json = nlohmann::ordered_json(); }
    LoadResult Load(const std::string& data) override;

private:
    nlohmann::ordered_json _json;  // keeps insertion order, like every other record
};

}  // namespace Vantorel
