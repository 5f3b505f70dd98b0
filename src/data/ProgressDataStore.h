/*
 * Holds the player's progress in memory and saves or loads it under the id "pds". The plain
 * setters change memory only; IncreaseLevelCounter and OnLevelAttempted also save the owner, and
 * that save takes in whatever the setters changed before. LevelCounter depends on the replay flag,
 * while its setter writes the stored level directly.
 */
#pragma once
// The progress record: level reached, attempts, scores and the replay flag.
#include "data/Datastore.h"

#include <cstdint>

class ProgressDataStore final : public Vantorel::Datastore {
public:
    // The last outcome is not part of the saved record, so it starts as Perfect in each new store.
    enum class LevelOutcome : std::int32_t { Perfect = 0, Great = 1, Good = 2, Okay = 3 };

    // While a replay is on, the level just won (one less than the level reached).
    std::int32_t LevelCounter() const;
    // Takes the level reached, not the replayed one: passing LevelCounter() back in during a
    // replay would lower the stored level by one.
    void SetLevelCounter(std::int32_t value) { _levelCounter = value; }
    std::int32_t LastScore() const { return _lastScore; }
    void SetLastScore(std::int32_t value) { _lastScore = value; }
    std::int32_t LevelAttempts() const { return _levelAttempts; }
    std::int32_t CurrentLevelAttempts() const { return _currentLevelAttempts; }
    void SetCurrentLevelAttempts(std::int32_t value) { _currentLevelAttempts = value; }
    std::int32_t HighScore() const { return _highScore; }
    void SetHighScore(std::int32_t value) { _highScore = value; }
    bool IsReplay() const { return _isReplay; }
    // Switching this on or off changes what LevelCounter returns, without touching the stored
    // level.
    void SetIsReplay(bool value) { _isReplay = value; }
    std::int32_t LastNumberOfResets() const { return _lastNumberOfResets; }
    void SetLastNumberOfResets(std::int32_t value) { _lastNumberOfResets = value; }
    bool IsNewHighScore() const { return _isNewHighScore; }
    void SetIsNewHighScore(bool value) { _isNewHighScore = value; }
    LevelOutcome LastLevelOutcome() const { return _lastLevelOutcome; }
    void SetLastLevelOutcome(LevelOutcome value) { _lastLevelOutcome = value; }
    std::int32_t TotalLevelAttempts() const { return _totalLevelAttempts; }
    void SetTotalLevelAttempts(std::int32_t value) { _totalLevelAttempts = value; }

    // +1 level reached and +1 advance, then saves the owner.
    void IncreaseLevelCounter();
    // +1 level start, then saves the owner.
    void OnLevelAttempted();

    std::string_view GetId() const override { return "pds"; }
    void SaveTo(std::string& out) const override;
    void Reset() override {}
    LoadResult Load(const std::string& data) override;

private:
    void SaveOwner() const;

    // These initial values stand when Load gets an empty text or one that lacks the member.
    std::int32_t _levelCounter = 1;
    std::int32_t _lastScore = 0;
    std::int32_t _lastNumberOfResets = 0;
    std::int32_t _levelAttempts = 0;
    LevelOutcome _lastLevelOutcome = LevelOutcome::Perfect;
    bool _isReplay = false;
    // Neither counting method touches this one; it changes through its setter or Load.
    std::int32_t _currentLevelAttempts = 0;
    std::int32_t _highScore = 0;
    bool _isNewHighScore = false;
    std::int32_t _totalLevelAttempts = 0;
};
