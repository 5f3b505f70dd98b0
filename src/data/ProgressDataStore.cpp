#include "data/ProgressDataStore.h"

#include "data/Player.h"
#include "data/RecordJson.h"

#include <fmt/format.h>

#include <limits>

namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// Counters stop at the top rather than wrap (only a damaged record gets near it).
std::int32_t Incremented(std::int32_t value) { return value < kIntMax ? value + 1 : value; }

}  // namespace

std::int32_t ProgressDataStore::LevelCounter() const {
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
    if (Vantorel::Player* owner = GetOwner()) owner->Save();
}

std::string ProgressDataStore::Save() const {
    return fmt::format(R"({{"lc":{},"ls":{},"la":{},"cl":{},"ir":{},"hs":{},"ta":{}}})", _levelCounter, _lastScore,
                       _levelAttempts, _currentLevelAttempts, _isReplay, _highScore, _totalLevelAttempts);
}

ProgressDataStore::LoadResult ProgressDataStore::Load(const std::string& data) {
    if (data.empty()) return LoadResult::Valid();
    std::string error;
    const auto json = Vantorel::RecordJson::ParseObject<nlohmann::json>(data, error);
    if (!json) return LoadResult::Invalid(error);

    struct IntMember {
        const char* key;
        std::int32_t ProgressDataStore::*field;
    };
    static constexpr IntMember kIntMembers[] = {
        {"lc", &ProgressDataStore::_levelCounter},  {"ls", &ProgressDataStore::_lastScore},
        {"la", &ProgressDataStore::_levelAttempts}, {"cl", &ProgressDataStore::_currentLevelAttempts},
        {"hs", &ProgressDataStore::_highScore},     {"ta", &ProgressDataStore::_totalLevelAttempts},
    };

    // Check every member first, so that a record with one bad member changes nothing.
    for (const IntMember& member : kIntMembers) {
        const auto it = json->find(member.key);
        if (it != json->end() && !Vantorel::RecordJson::Int32(*it))
            return LoadResult::Invalid(fmt::format("\"{}\" is not a 32-bit integer", member.key));
    }
    const auto replay = json->find("ir");
    if (replay != json->end() && !replay->is_boolean()) return LoadResult::Invalid("\"ir\" is not a boolean");

    for (const IntMember& member : kIntMembers)
        if (const auto it = json->find(member.key); it != json->end())
            this->*member.field = *Vantorel::RecordJson::Int32(*it);
    if (replay != json->end()) _isReplay = replay->get<bool>();
    return LoadResult::Valid();
}
