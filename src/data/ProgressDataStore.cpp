/*
 * Counts level starts and advances, and turns the player's progress into a compact JSON record and
 * back. The counting methods change the fields first and then save through the owning player. Load
 * fills the fields member by member and gathers its notes in one Repairs object, whose result
 * tells the caller whether the text was valid or had to be repaired.
 */
#include "data/ProgressDataStore.h"

#include "data/Player.h"
#include "data/RecordJson.h"

#include <fmt/format.h>

#include <iterator>

#include <limits>

namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// Counters stop at the top rather than wrap (only a damaged record gets near it).
std::int32_t Incremented(std::int32_t value) { return value < kIntMax ? value + 1 : value; }

}  // namespace

std::int32_t ProgressDataStore::LevelCounter() const {
    // The kIntMin test keeps the subtraction from overflowing, since SetLevelCounter accepts any
    // value. With a stored counter of 5 a replay reports 4, and 5 again once the flag is off.
    return _isReplay && _levelCounter > kIntMin ? _levelCounter - 1 : _levelCounter;
}

void ProgressDataStore::IncreaseLevelCounter() {
    _levelCounter = Incremented(_levelCounter);
    _totalLevelAttempts = Incremented(_totalLevelAttempts);
    SaveOwner();
}

void ProgressDataStore::OnLevelAttempted() {
    _levelAttempts = Incremented(_levelAttempts);
    SaveOwner();
}

void ProgressDataStore::SaveOwner() const {
    // Without an owner nothing is saved, and the new counts live in memory only.
    if (Vantorel::Player* owner = GetOwner()) owner->Save();
}

void ProgressDataStore::SaveTo(std::string& out) const {
    // Doubled braces are fmt's escape for literal ones, and the arguments must stay in the order
    // of their keys. A bool is written as true or false, which is the form Load accepts for "ir".
    fmt::format_to(std::back_inserter(out), R"({{"lc":{},"ls":{},"la":{},"cl":{},"ir":{},"hs":{},"ta":{}}})", _levelCounter, _lastScore,
                       _levelAttempts, _currentLevelAttempts, _isReplay, _highScore, _totalLevelAttempts);
}

ProgressDataStore::LoadResult ProgressDataStore::Load(const std::string& data) {
    if (data.empty()) return LoadResult::Valid();
    Vantorel::RecordJson::Repairs repairs;
    std::string error;
    const auto json = Vantorel::RecordJson::ReadObject<nlohmann::json>(data, repairs, error);
    if (!json) return LoadResult::Invalid(error);

    struct IntMember {
        const char* key;
        std::int32_t ProgressDataStore::*field;
        std::int32_t min;  // levels start at 1, counters and scores at 0
    };
    // These keys must match the ones SaveTo writes.
    static constexpr IntMember kIntMembers[] = {
        {"lc", &ProgressDataStore::_levelCounter, 1},  {"ls", &ProgressDataStore::_lastScore, 0},
        {"la", &ProgressDataStore::_levelAttempts, 0}, {"cl", &ProgressDataStore::_currentLevelAttempts, 0},
        {"hs", &ProgressDataStore::_highScore, 0},     {"ta", &ProgressDataStore::_totalLevelAttempts, 0},
    };

    // Each member on its own: a bad one keeps its field, the others load.
    for (const IntMember& member : kIntMembers) {
        const auto it = json->find(member.key);
        // A missing member keeps its field and is not noted as a repair.
        if (it == json->end()) continue;
        std::int32_t& field = this->*member.field;
        bool clamped = false;
        // For "lc" a 0 is moved up to 1 and noted, while 1.5 gives no value and leaves the field
        // alone.
        const auto value = Vantorel::RecordJson::ClampedInteger(*it, member.min, kIntMax, clamped);
        if (!value) {
            repairs.Add(fmt::format("\"{}\" is {}, not a whole number; kept {}", member.key,
                                    Vantorel::RecordJson::Excerpt(*it), field));
            continue;
        }
        field = static_cast<std::int32_t>(*value);
        if (clamped)
            repairs.Add(fmt::format("\"{}\" {} is outside [{}, {}]; set to {}", member.key,
                                    Vantorel::RecordJson::Excerpt(*it), member.min, kIntMax, field));
    }
    if (const auto replay = json->find("ir"); replay != json->end()) {
        if (replay->is_boolean())
            _isReplay = replay->get<bool>();
        else
            repairs.Add(
                fmt::format("\"ir\" is {}, not a boolean; kept {}", Vantorel::RecordJson::Excerpt(*replay), _isReplay));
    }
    // A replay is of a level already won: with level 1 reached there is none.
    if (_isReplay && _levelCounter < 2) {
        // This has to follow the loop, as it needs the final level counter. With the flag left on
        // at level 1, LevelCounter would report level 0.
        _isReplay = false;
        repairs.Add("\"ir\" is set while \"lc\" is 1; cleared");
    }
    return repairs.Result();
}
